// `cobranca validar`: every remittance the demo database gives is accepted against the layout its
// generator writes, and corrupted copies are refused naming the record and the field.

#include "HostRun.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <map>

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

    // The same remittance as a repository stores it, LF only: accepted against the map, with a warning.
    const QString lf = copias.filePath(QStringLiteral("CB0102.REM"));
    QFile f(lf);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray(bytes).replace("\r\n", "\n"));
    f.close();
    const Execucao r =
        cobranca({QStringLiteral("validar"), lf, QStringLiteral("--db"), target(),
                  QStringLiteral("--gerador"), QStringLiteral("ex_gera_remessa_cobranca_bradesco")});
    EXPECT_EQ(r.code, 0) << r.out.toStdString();
    const qsizetype registros = bytes.count("\r\n");
    EXPECT_TRUE(r.out.contains(
        QStringLiteral("aviso: %1 de %1 registros terminam só em LF; esperado: CR LF").arg(registros)))
        << r.out.toStdString();
}

// Real remittances of other projects, as repositories store them (LF line ends, CNAB 240 records
// with their trailing blanks trimmed): every one of a CNAB layout the module writes is accepted
// with the warnings; the others are refused with one clear reason each.
TEST(ValidarRealFiles, peerRemittancesOfTheModulesLayoutsAreAcceptedWithWarnings) {
    QString raiz = qEnvironmentVariable("COBRANCA_PEER_FIXTURES");
    if (raiz.isEmpty()) raiz = QStringLiteral(COBRANCA_SOURCE_DIR "/../shared/fixtures/peers");
    if (!QDir(raiz).exists()) GTEST_SKIP() << "real bank files not present";

    // Not accepted, and why; the line validar prints names it.
    const std::map<QString, const char *> recusados = {
        // Itaú CNAB 400 whose nosso número (63-70) was written with 10 digits: every field after it moved.
        {u"OCA-l10n-brazil/teste_remessa_itau400.REM"_qs, "registro 2 (largura do registro): \"402\""},
        // Santander CNAB 400 whose 38-62 and seu número (111-120) got texts longer than the fields.
        {u"OCA-l10n-brazil/teste_remessa_santander400.REM"_qs, "registro 2 (largura do registro): \"417\""},
        // CNAB 240 (bank 231) whose batch trailer counts no records.
        {u"OCA-l10n-brazil/test_remessa.REM"_qs,
         "registro 5, posições 18-23 (quantidade de registros do lote): \"000000\"; esperado: 000004"},
        // Itaú's variant with 444-position details (the module's Itaú layouts are CNAB 400).
        {u"brcobranca/remessa/remessa-itau-cnab444.rem"_qs, "registro 2 (largura do registro): \"444\""},
        // Banco de Brasília's own DCB file, not CNAB.
        {u"brcobranca/remessa/remessa-banco-brasilia-cnab400.rem"_qs, "registro 1 (header do arquivo)"},
        // Sicoob's Banco do Brasil correspondent file: a batch without the CNAB 240 file header and trailer.
        {u"brcobranca/remessa/remessa-sicoob-correspondente-bb-cnab240.rem"_qs,
         "registro 1 (header do arquivo)"},
        // A Sicoob return in UTF-16 followed by a Caixa CNAB 240 remittance.
        {u"OpenCnabPHP/teste.rem"_qs, "registro 1 (codificação): \"UTF-16\""},
    };
    QStringList arquivos;
    QDirIterator it(raiz, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString caminho = it.next();
        const QString nome = it.fileName().toLower();
        if (nome.endsWith(u".rem") || nome.startsWith(u"remessa") ||
            caminho.endsWith(u"laravel-boleto-wandersonmax/safra.ret"))
            arquivos << QDir(raiz).relativeFilePath(caminho);
    }
    arquivos.sort();
    int aceitos = 0;
    for (const QString &nome : arquivos) {
        SCOPED_TRACE(nome.toStdString());
        QFile f(QDir(raiz).filePath(nome));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray bytes = f.readAll();
        const Execucao r = cobranca({QStringLiteral("validar"), f.fileName()});
        const auto recusado = recusados.find(nome);
        if (recusado != recusados.end()) {
            EXPECT_EQ(r.code, 1);
            EXPECT_TRUE(r.out.contains(QString::fromUtf8(recusado->second))) << r.out.toStdString();
            continue;
        }
        ++aceitos;
        EXPECT_EQ(r.code, 0) << r.out.toStdString();
        EXPECT_EQ(bytes.count('\n') > bytes.count("\r\n"), r.out.contains(u"registros terminam só em LF"))
            << r.out.toStdString();
        bool curtos = false;
        if (bytes.mid(3, 5) == "00000")
            for (const QByteArray &linha : bytes.split('\n'))
                curtos =
                    curtos || (!linha.isEmpty() && linha.chopped(linha.endsWith('\r') ? 1 : 0).size() < 240);
        EXPECT_EQ(curtos, r.out.contains(u"só pelos brancos finais; completados com brancos"))
            << r.out.toStdString();
    }
    EXPECT_GT(aceitos, 0) << "no peer remittance found";
}
