// `cobranca capturar-telas`: the pictures of the screens, taken on a copy of the database given (or
// on a demo database of its own), which is never changed.

#include "Database.h"
#include "platform/Query.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QMap>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

QProcess *cobranca(QProcess &p, const QStringList &args) {
    p.start(QStringLiteral(COBRANCA_HOST_PATH), args);
    p.waitForFinished(180000);
    return &p;
}

// Each of the five named screens must exist in the output folder as a loadable image at least 400
// pixels wide. A missing or unreadable file gives a null image with zero width, so both checks
// fail and each names that file.
void esperaAsTelas(const QString &saida) {
    for (const char *nome : {"lista-retornos.png", "detalhe-retorno-rejeitado.png",
                             "detalhe-retorno-processado.png", "detalhe-titulo.png", "pesquisa-banco.png"}) {
        const QImage imagem(QDir(saida).filePath(QString::fromLatin1(nome)));
        EXPECT_FALSE(imagem.isNull()) << nome;
        EXPECT_GE(imagem.width(), 400) << nome;
    }
}

// Every file of the folder with the hash of its bytes.
QMap<QString, QByteArray> impressoes(const QString &pasta) {
    // Maps each file name to the SHA-256 of its contents. A file that cannot be opened is left out
    // rather than hashed, so it takes no part in a later comparison.
    QMap<QString, QByteArray> resultado;
    // Only files directly in the folder are listed; subfolders are not walked.
    for (const QString &nome : QDir(pasta).entryList(QDir::Files)) {
        QFile f(QDir(pasta).filePath(nome));
        if (f.open(QIODevice::ReadOnly))
            resultado.insert(nome, QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256));
    }
    return resultado;
}

} // namespace

TEST(CapturaTelas, makesADemoDatabaseOfItsOwnWhenTheFolderHasNoneAndSavesEachScreen) {
    QTemporaryDir pasta;
    const QString db = QDir(pasta.path()).filePath(QStringLiteral("erp"));
    const QString saida = QDir(pasta.path()).filePath(QStringLiteral("telas"));
    QProcess p;
    // The --db folder does not exist yet, so the command must supply a demo database of its own.
    cobranca(
        p, {QStringLiteral("capturar-telas"), QStringLiteral("--db"), db, QStringLiteral("--saida"), saida});
    ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    esperaAsTelas(saida);
    // The demo database is made elsewhere, so the path passed as --db is never created.
    EXPECT_FALSE(QDir(db).exists()) << "nothing is left in the folder given";
}

TEST(CapturaTelas, leavesTheDatabaseItIsGivenByteForByteAsItWas) {
    QTemporaryDir pasta;
    const QString db = QDir(pasta.path()).filePath(QStringLiteral("erp"));
    const QString saida = QDir(pasta.path()).filePath(QStringLiteral("telas"));
    QProcess init;
    cobranca(init, {QStringLiteral("init-db"), QStringLiteral("--db"), db, QStringLiteral("--demo")});
    ASSERT_EQ(init.exitCode(), 0) << init.readAllStandardError().toStdString();
    // Fingerprints are taken before the capture runs. The assertion below keeps the later equality
    // from passing trivially on an empty folder.
    const QMap<QString, QByteArray> antes = impressoes(db);
    ASSERT_FALSE(antes.isEmpty());

    QProcess p;
    cobranca(
        p, {QStringLiteral("capturar-telas"), QStringLiteral("--db"), db, QStringLiteral("--saida"), saida});
    ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    esperaAsTelas(saida);
    // Any changed byte, added file or removed file in the database folder makes the two maps
    // differ.
    EXPECT_EQ(impressoes(db), antes);
}

TEST(CapturaTelas, stopsWithAnErrorWhenAStepItDrivesCannotBeDone) {
    QTemporaryDir pasta;
    const QString db = QDir(pasta.path()).filePath(QStringLiteral("erp"));
    const QString saida = QDir(pasta.path()).filePath(QStringLiteral("telas"));
    QProcess init;
    cobranca(init, {QStringLiteral("init-db"), QStringLiteral("--db"), db, QStringLiteral("--demo")});
    ASSERT_EQ(init.exitCode(), 0) << init.readAllStandardError().toStdString();
    {
        // Every remittance already sent: there is none to answer.
        auto c = host::openDatabase(db);
        // Setting every remittance to situation 'E' leaves none for the capture to answer. The
        // block limits the connection and the query to this step, before the command opens the
        // same database.
        platform::Query q(*c, QStringLiteral("UPDATE ORBIS_FIN.REMESSA SET SITUACAO = 'E'"));
        q.ExecSQL();
    }
    QProcess p;
    cobranca(
        p, {QStringLiteral("capturar-telas"), QStringLiteral("--db"), db, QStringLiteral("--saida"), saida});
    // A step that cannot be done gives exit code 1 and a message prefixed "erro: " on standard
    // error, and no .png is left in the output folder.
    EXPECT_EQ(p.exitCode(), 1);
    EXPECT_TRUE(QString::fromUtf8(p.readAllStandardError()).contains(QStringLiteral("erro: ")));
    EXPECT_TRUE(QDir(saida).entryList({QStringLiteral("*.png")}).isEmpty());
}
