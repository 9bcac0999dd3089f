// `cobranca validar`: every remittance the demo database gives is accepted against the layout its
// generator writes, and corrupted copies are refused naming the record and the field.

#include "HostRun.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using hosttest::cobranca;
using hosttest::Execucao;

class Validar : public hosttest::HostDatabaseTest {};
COBRANCA_DATABASE_TEST_SUITE(Validar);

TEST_P(Validar, everyDemoRemittanceIsAcceptedAndCorruptedCopiesAreRefusedAtTheirField) {
    if (GetParam() != platform::DialectKind::SQLite)
        GTEST_SKIP() << "the layouts do not depend on the database";
    ASSERT_EQ(
        cobranca({QStringLiteral("init-db"), QStringLiteral("--db"), target(), QStringLiteral("--demo")})
            .code,
        0);
    const QDir pasta(QDir(db->folder()).filePath(QStringLiteral("remessas")));
    const Execucao todas = cobranca({QStringLiteral("remessa"), QStringLiteral("--db"), target(),
                                     QStringLiteral("--todas"), QStringLiteral("--pasta"), pasta.path()});
    ASSERT_EQ(todas.code, 0) << todas.err.toStdString();
    const QStringList arquivos = pasta.entryList({QStringLiteral("*.rem")});
    ASSERT_FALSE(arquivos.isEmpty());
    for (const QString &nome : arquivos) {
        SCOPED_TRACE(nome.toStdString());
        const QString gerador = nome.section(u'_', 0, -2);
        const Execucao r = cobranca({QStringLiteral("validar"), pasta.filePath(nome), QStringLiteral("--db"),
                                     target(), QStringLiteral("--gerador"), gerador});
        EXPECT_EQ(r.code, 0) << r.out.toStdString() << r.err.toStdString();
        EXPECT_TRUE(
            r.out.contains(QStringLiteral("Conferido com o layout que o gerador %1 grava.").arg(gerador)));
    }

    // Copies of the Bradesco remittance, each with one fault.
    QFile original(pasta.filePath(
        arquivos.filter(QRegularExpression(u"^ex_gera_remessa_cobranca_bradesco_\\d"_qs)).value(0)));
    ASSERT_TRUE(original.open(QIODevice::ReadOnly));
    const QByteArray bytes = original.readAll();
    const struct {
        const char *falha;
        std::function<void(QList<QByteArray> &)> muda;
        const char *problema; // the line validar prints
    } cases[] = {
        {"a digit of the nosso número's check digit changed",
         [](QList<QByteArray> &r) { r[1][81] = r[1][81] == '9' ? '8' : char(r[1][81] + 1); },
         "registro 2, posições 71-82 (nosso número)"},
        {"a record cut short", [](QList<QByteArray> &r) { r[2].remove(300, 10); },
         "registro 3 (largura do registro): \"390\"; esperado: 400 posições"},
        {"a sequence number off by one", [](QList<QByteArray> &r) { r[3].replace(394, 6, "000005"); },
         "registro 4, posições 395-400 (número sequencial): \"000005\"; esperado: 000004"},
        {"a letter in an amount", [](QList<QByteArray> &r) { r[1][130] = 'A'; },
         "registro 2, posições 127-139 (campo 127-139)"},
        {"a fixed text changed", [](QList<QByteArray> &r) { r[0].replace(2, 7, "REMESAA"); },
         "registro 1, posições 3-9 (literal remessa): \"REMESAA\"; esperado: REMESSA"},
        {"a line end without CR", [](QList<QByteArray> &r) { r[1].chop(1); },
         "registro 2 (fim de linha): \"LF\"; esperado: CR LF"},
        {"the trailer missing", [](QList<QByteArray> &r) { r.removeAt(r.size() - 2); },
         "(tipo de registro): \"1\"; esperado: 9 (trailer)"},
    };
    QTemporaryDir copias;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.falha);
        QList<QByteArray> registros = bytes.split('\n');
        c.muda(registros);
        const QString copia = copias.filePath(QStringLiteral("CB0101.REM"));
        QFile f(copia);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(registros.join('\n'));
        f.close();
        const Execucao r =
            cobranca({QStringLiteral("validar"), copia, QStringLiteral("--db"), target(),
                      QStringLiteral("--gerador"), QStringLiteral("ex_gera_remessa_cobranca_bradesco")});
        EXPECT_EQ(r.code, 1);
        EXPECT_TRUE(r.out.contains(QString::fromUtf8(c.problema))) << r.out.toStdString();
        EXPECT_TRUE(r.out.contains(u"gerador ex_gera_remessa_cobranca_bradesco grava"))
            << r.out.toStdString();
    }
}

// Real remittances of other projects, stored by them with LF line ends: only the line ends are
// told, the records themselves keep the structure.
TEST(ValidarRealFiles, peerRemittancesKeepTheStructureTheirLineEndsAside) {
    QString raiz = qEnvironmentVariable("COBRANCA_PEER_FIXTURES");
    if (raiz.isEmpty()) raiz = QStringLiteral(COBRANCA_SOURCE_DIR "/../shared/fixtures/peers");
    const char *const arquivos[] = {"OCA-l10n-brazil/teste_remessa_bradesco400.REM",
                                    "OCA-l10n-brazil/teste_remessa_bb400.REM"};
    int lidos = 0;
    for (const char *nome : arquivos) {
        const QString caminho = QDir(raiz).filePath(QString::fromLatin1(nome));
        if (!QFile::exists(caminho)) continue;
        ++lidos;
        SCOPED_TRACE(nome);
        const Execucao r = cobranca({QStringLiteral("validar"), caminho});
        const QStringList problemas = r.out.split(u'\n', Qt::SkipEmptyParts).mid(1);
        ASSERT_FALSE(problemas.isEmpty());
        for (const QString &p : problemas)
            EXPECT_TRUE(p.contains(u"(fim de linha): \"LF\"; esperado: CR LF")) << p.toStdString();
    }
    if (lidos == 0) GTEST_SKIP() << "real bank files not present";
}
