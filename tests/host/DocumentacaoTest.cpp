// The manual page and the README tell the program as it is: every command and option `cobranca
// help` lists, --quiet, and every key of the sample settings file with its environment variable.

#include "HostRun.h"

#include <QFile>
#include <QMap>
#include <QRegularExpression>
#include <QSet>
#include <gtest/gtest.h>

using hosttest::cobranca;

namespace {

QString le(const char *caminho) {
    QFile f(QString::fromUtf8(caminho));
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// The command words of a usage form: those before its first option or placeholder
// ("retorno ler ARQUIVO [--json]" → "retorno ler").
QString comandoDa(const QString &forma) {
    QStringList palavras;
    for (const QString &p : forma.split(u' ', Qt::SkipEmptyParts)) {
        if (!QRegularExpression(QStringLiteral("^[a-z][a-z-]*$")).match(p).hasMatch()) break;
        palavras << p;
    }
    return palavras.join(u' ');
}

QSet<QString> opcoesDe(const QString &texto) {
    QSet<QString> opcoes;
    static const QRegularExpression opcao(QStringLiteral("--[a-z][a-z-]*[a-z]"));
    for (auto it = opcao.globalMatch(texto); it.hasNext();)
        opcoes.insert(it.next().captured());
    return opcoes;
}

// Command → its options, from texts each of which starts with a usage form.
QMap<QString, QSet<QString>> porComando(const QStringList &entradas) {
    QMap<QString, QSet<QString>> comandos;
    for (const QString &entrada : entradas) {
        const QString comando = comandoDa(entrada);
        if (!comando.isEmpty()) comandos[comando] += opcoesDe(entrada);
    }
    return comandos;
}

// The commands of `cobranca help`, one entry per usage form.
QMap<QString, QSet<QString>> doHelp() {
    QStringList formas;
    for (const QString &linha : cobranca({QStringLiteral("help")}).out.split(u'\n'))
        if (linha.startsWith(u"  cobranca ")) formas << linha.mid(11);
    formas.removeIf([](const QString &f) { return f.startsWith(u"help") || f.startsWith(u"--"); });
    return porComando(formas);
}

// The manual page's text without its font and hyphen escapes.
QString manual() {
    return le(COBRANCA_SOURCE_DIR "/docs/cobranca.1")
        .replace(QStringLiteral("\\-"), QStringLiteral("-"))
        .remove(QRegularExpression(QStringLiteral("\\\\f[BRI]")));
}

// The manual's COMANDOS section, one entry per ".TP" (its ".B" line is the usage form).
QMap<QString, QSet<QString>> doManual() {
    const QString texto = manual();
    const QString secao =
        texto.section(QStringLiteral(".SH COMANDOS"), 1).section(QStringLiteral("\n.SH "), 0, 0);
    QStringList entradas;
    for (const QString &tp : secao.split(QStringLiteral(".TP\n"), Qt::SkipEmptyParts))
        if (tp.startsWith(u".B ")) entradas << tp.mid(3);
    return porComando(entradas);
}

// The README's table of commands: one row per usage form, "| `cobranca FORM` | what it does |".
QMap<QString, QSet<QString>> doReadme() {
    QStringList entradas;
    for (const QString &linha : le(COBRANCA_SOURCE_DIR "/README.md").split(u'\n'))
        if (linha.startsWith(u"| `cobranca ")) entradas << linha.mid(12);
    return porComando(entradas);
}

} // namespace

TEST(Documentacao, manualAndReadmeNameEveryCommandAndOptionOfHelp) {
    const QMap<QString, QSet<QString>> help = doHelp();
    ASSERT_GE(help.size(), 13);
    ASSERT_TRUE(help.contains(QStringLiteral("retorno importar")));
    const struct {
        const char *documento;
        QMap<QString, QSet<QString>> comandos;
    } documentos[] = {{"docs/cobranca.1", doManual()}, {"README.md", doReadme()}};
    for (const auto &d : documentos) {
        for (auto it = help.begin(); it != help.end(); ++it) {
            ASSERT_TRUE(d.comandos.contains(it.key()))
                << d.documento << " lacks the command " << it.key().toStdString();
            const QSet<QString> faltam = it.value() - d.comandos[it.key()];
            EXPECT_TRUE(faltam.isEmpty())
                << d.documento << ", " << it.key().toStdString() << " lacks "
                << QStringList(faltam.begin(), faltam.end()).join(u' ').toStdString();
        }
        // And names nothing the program does not have.
        for (auto it = d.comandos.begin(); it != d.comandos.end(); ++it) {
            EXPECT_TRUE(help.contains(it.key())) << d.documento << " names " << it.key().toStdString();
            const QSet<QString> sobram =
                it.value() - help.value(it.key()) - QSet<QString>{QStringLiteral("--quiet")};
            EXPECT_TRUE(sobram.isEmpty())
                << d.documento << ", " << it.key().toStdString() << " names "
                << QStringList(sobram.begin(), sobram.end()).join(u' ').toStdString();
        }
    }
    EXPECT_TRUE(manual().contains(u"--quiet"));
    EXPECT_TRUE(le(COBRANCA_SOURCE_DIR "/README.md").contains(u"`--quiet`"));
    EXPECT_TRUE(cobranca({QStringLiteral("help")}).out.contains(u"--quiet"));
}

TEST(Documentacao, everySettingsKeyIsInTheReadmeTableAndTheManual) {
    QStringList chaves;
    QString secao;
    for (QString linha : le(COBRANCA_SOURCE_DIR "/docs/cobranca.ini").split(u'\n')) {
        linha = linha.trimmed();
        if (linha.startsWith(u'['))
            secao = linha.mid(1, linha.size() - 2);
        else if (!linha.isEmpty() && !linha.startsWith(u';') && linha.contains(u'='))
            chaves << (secao.isEmpty() ? QString() : secao + u'/') + linha.section(u'=', 0, 0).trimmed();
    }
    ASSERT_GE(chaves.size(), 9);
    const QString readme = le(COBRANCA_SOURCE_DIR "/README.md");
    const QString man = manual();
    QStringList doReadme;
    static const QRegularExpression linha(QStringLiteral("^\\| `([a-z_/]+)` \\| `(COBRANCA_[A-Z_]+)` \\|"),
                                          QRegularExpression::MultilineOption);
    for (auto it = linha.globalMatch(readme); it.hasNext();)
        doReadme << it.next().captured(1);
    doReadme.sort();
    QStringList doIni = chaves;
    doIni.sort();
    EXPECT_EQ(doReadme.join(u' ').toStdString(), doIni.join(u' ').toStdString())
        << "README's settings table and cobranca.ini";
    for (const QString &chave : chaves) {
        const QString variavel =
            QStringLiteral("COBRANCA_") +
            chave.toUpper().replace(QRegularExpression(QStringLiteral("[^A-Z0-9]")), QStringLiteral("_"));
        EXPECT_TRUE(readme.contains(QStringLiteral("| `%1` | `%2` |").arg(chave, variavel)))
            << chave.toStdString();
        EXPECT_TRUE(man.contains(variavel)) << variavel.toStdString();
    }
}
