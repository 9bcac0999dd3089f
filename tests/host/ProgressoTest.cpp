// Progress of long work: on standard error when it is a terminal, nothing of it when it is a file.

#include "Progresso.h"
#include "HostRun.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <cerrno>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

using hosttest::cobranca;
using hosttest::Execucao;

namespace {

// code stays -1 when forkpty fails or the command does not exit normally.
struct NoTerminal {
    int code = -1;
    QByteArray terminal; // what reached the terminal: standard error
    QByteArray saida;    // standard output, sent to a file
};

// Runs the command with standard error on a pseudo-terminal and standard output in a file.
NoTerminal cobrancaNoTerminal(const QStringList &args, const QString &arquivoSaida) {
    QList<QByteArray> argumentos{QByteArray(COBRANCA_HOST_PATH)};
    for (const QString &a : args)
        argumentos << a.toLocal8Bit();
    std::vector<char *> argv;
    for (QByteArray &a : argumentos)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    const QByteArray saida = arquivoSaida.toLocal8Bit();

    NoTerminal r;
    int mestre = -1;
    // The child gets a new pseudo-terminal as its standard input, output and error; it then sends
    // standard output to the file, so only standard error (and input) stay on the terminal.
    const pid_t filho = forkpty(&mestre, nullptr, nullptr, nullptr);
    if (filho < 0) return r;
    if (filho == 0) {
        const int fd = ::open(saida.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        // Failing to open or redirect the file exits with 127, the same code as a failed execv.
        if (fd < 0 || ::dup2(fd, STDOUT_FILENO) < 0) _exit(127);
        ::execv(argv[0], argv.data());
        _exit(127);
    }
    char buffer[4096];
    // Reads until end of file or an error, retrying reads interrupted by a signal.
    for (;;) {
        const ssize_t n = ::read(mestre, buffer, sizeof buffer);
        if (n > 0) {
            r.terminal.append(buffer, n);
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else {
            break; // EIO once the command has ended and closed the terminal
        }
    }
    ::close(mestre);
    int estado = 0;
    ::waitpid(filho, &estado, 0);
    // Exit status when the child exits normally; a signal leaves -1.
    r.code = WIFEXITED(estado) ? WEXITSTATUS(estado) : -1;
    QFile f(arquivoSaida);
    if (f.open(QIODevice::ReadOnly)) r.saida = f.readAll();
    return r;
}

// The lines a person reads on the terminal once the command has ended: carriage returns go back to
// the line's start, "ESC [K" erases to its end, each new line starts empty.
QStringList linhasVistas(const QByteArray &terminal) {
    QStringList linhas;
    QString linha;
    int coluna = 0;
    const QString texto = QString::fromUtf8(terminal);
    for (int i = 0; i < texto.size(); ++i) {
        const QChar c = texto[i];
        if (c == u'\r') {
            coluna = 0;
        } else if (c == u'\n') {
            linhas << linha;
            linha.clear();
            coluna = 0;
        } else if (c == u'\033' && texto.mid(i, 3) == QStringLiteral("\033[K")) {
            linha.truncate(coluna);
            i += 2;
        } else {
            // Characters overwrite in place, so a shorter text keeps the tail of a longer one
            // unless "ESC [K" erased it: "abcdef\rxy" shows "xycdef".
            if (coluna < linha.size())
                linha[coluna] = c;
            else
                linha += c;
            ++coluna;
        }
    }
    // Text after the last newline counts as a line only when it is not empty.
    if (!linha.isEmpty()) linhas << linha;
    return linhas;
}

} // namespace

TEST(Progresso, lineSaysDoneOfTotalRateAndTimeLeftOnceASecondHasPassed) {
    // 500/1000 after 2000 ms is 250 per second, and the 500 left take 2 s; 3/10 after 2000 ms is
    // 1.5 per second, and the 7 left take about 4.7 s, printed as 5; before 1000 ms there is no
    // rate, a finished count has no time left, and a total of 0 prints only the count and the
    // rate.
    const struct {
        int feitos, total;
        qint64 ms;
        const char *texto;
    } casos[] = {
        {0, 1000, 0, "Gravando linhas: 0/1000 (0%)"},
        {250, 1000, 500, "Gravando linhas: 250/1000 (25%)"},
        {500, 1000, 2000, "Gravando linhas: 500/1000 (50%)  250 linhas/s  faltam 2 s"},
        {3, 10, 2000, "Gravando linhas: 3/10 (30%)  1.5 linhas/s  faltam 5 s"},
        {1000, 1000, 4000, "Gravando linhas: 1000/1000 (100%)  250 linhas/s"},
        {40, 0, 2000, "Gravando linhas: 40  20 linhas/s"},
    };
    for (const auto &c : casos)
        EXPECT_EQ(host::textoDeProgresso(QStringLiteral("Gravando linhas"), c.feitos, c.total,
                                         QStringLiteral("linhas"), c.ms),
                  QString::fromUtf8(c.texto));
}

// `remessa --todas` runs twice on one demo database: on a pseudo-terminal the progress reaches
// standard error, and with pipes none of it does.
TEST(Progresso, remessaTodasShowsItOnTheTerminalAndNotInAFile) {
    QTemporaryDir pasta;
    const QString db = QDir(pasta.path()).filePath(QStringLiteral("erp"));
    ASSERT_EQ(
        cobranca({QStringLiteral("init-db"), QStringLiteral("--db"), db, QStringLiteral("--demo")}).code, 0);
    const QStringList args = {QStringLiteral("remessa"),
                              QStringLiteral("--db"),
                              db,
                              QStringLiteral("--todas"),
                              QStringLiteral("--pasta"),
                              QDir(pasta.path()).filePath(QStringLiteral("rem"))};

    const NoTerminal t = cobrancaNoTerminal(args, QDir(pasta.path()).filePath(QStringLiteral("saida.txt")));
    ASSERT_EQ(t.code, 0) << t.terminal.toStdString();
    const QString terminal = QString::fromUtf8(t.terminal);
    // One pending remittance per account of the demo: from the first to all of them.
    const QString total = terminal.section(QStringLiteral("Remessas: 1/"), 1).section(u' ', 0, 0);
    ASSERT_GT(total.toInt(), 70) << terminal.toStdString();
    EXPECT_TRUE(terminal.contains(QStringLiteral("\rRemessas: 1/%1 (1%)").arg(total)))
        << terminal.toStdString();
    EXPECT_TRUE(terminal.contains(QStringLiteral("\rRemessas: %1/%1 (100%)").arg(total)))
        << terminal.toStdString();
    // The pseudo-terminal turns each newline into "\r\n", so this shows that the progress line was
    // ended before the command exited.
    EXPECT_TRUE(terminal.endsWith(QStringLiteral("\r\n"))) << "the line is ended before the command exits";
    EXPECT_FALSE(QString::fromUtf8(t.saida).contains(QStringLiteral("Remessas:")));
    // The file on standard output gets the summary but none of the progress.
    EXPECT_TRUE(QString::fromUtf8(t.saida).contains(QStringLiteral("remessas gravadas")));

    // Pipes instead of a terminal: no progress text and no carriage return on standard error.
    const Execucao arquivo = cobranca(args);
    ASSERT_EQ(arquivo.code, 0) << arquivo.err.toStdString();
    EXPECT_FALSE(arquivo.err.contains(QStringLiteral("Remessas:"))) << arquivo.err.toStdString();
    EXPECT_FALSE(arquivo.err.contains(u'\r'));
}

// A return imported and processed on a terminal: every step's line ends at 100 % (or is gone), the
// module's messages and the results each have a line of their own, and none of it reaches a pipe.
TEST(Progresso, importOnATerminalKeepsMessagesOffTheProgressLineAndEndsEveryStepWhole) {
    QTemporaryDir pasta;
    const QDir dir(pasta.path());
    const QString db = dir.filePath(QStringLiteral("erp"));
    ASSERT_EQ(
        cobranca({QStringLiteral("init-db"), QStringLiteral("--db"), db, QStringLiteral("--demo")}).code, 0);
    hosttest::permiteEmpresas(db, {1});
    const hosttest::ContaDoDemo demo = hosttest::contaBradescoDoDemo(db);
    ASSERT_GT(demo.remessa, 0);
    const QString rem = dir.filePath(QStringLiteral("bradesco.rem"));
    ASSERT_EQ(cobranca({QStringLiteral("remessa"), QStringLiteral("--db"), db, QStringLiteral("--remessa"),
                        QString::number(qint64(demo.remessa)), QStringLiteral("--saida"), rem})
                  .code,
              0);
    // Simulates a bank return for the remittance, settling as many as the liquidar argument says,
    // and returns the arguments that import and process it for company 1.
    const auto retorno = [&](const QString &nome, const QString &liquidar) {
        const QString ret = dir.filePath(nome);
        EXPECT_EQ(cobranca({QStringLiteral("simular-banco"), QStringLiteral("--remessa"), rem,
                            QStringLiteral("--saida"), ret, QStringLiteral("--liquidar"), liquidar})
                      .code,
                  0);
        return QStringList{QStringLiteral("retorno"),
                           QStringLiteral("importar"),
                           QStringLiteral("--db"),
                           db,
                           QStringLiteral("--empresa"),
                           QStringLiteral("1"),
                           QStringLiteral("--processar"),
                           QStringLiteral("--arquivo"),
                           ret};
    };

    const NoTerminal t = cobrancaNoTerminal(retorno(QStringLiteral("CB1501A1.RET"), QStringLiteral("50")),
                                            dir.filePath(QStringLiteral("saida.txt")));
    ASSERT_EQ(t.code, 0) << t.terminal.toStdString();
    // Captures the step's name before the colon and the percentage inside the parentheses.
    const QRegularExpression progresso(QStringLiteral("^([^:]+): \\d+/\\d+ \\((\\d+)%\\)"));
    QStringList etapas;
    int mensagens = 0;
    for (const QString &linha : linhasVistas(t.terminal)) {
        const QRegularExpressionMatch m = progresso.match(linha);
        if (m.hasMatch()) {
            etapas << m.captured(1);
            // Every step shown on the terminal must have ended at 100 %, and no module message may
            // sit on a progress line.
            EXPECT_EQ(m.captured(2), QStringLiteral("100")) << linha.toStdString();
            EXPECT_FALSE(linha.contains(QStringLiteral(".::"))) << linha.toStdString();
        } else {
            // Lines starting with ".:: " count as module messages; no line other than a progress
            // line may hold "(n%)".
            mensagens += linha.startsWith(QStringLiteral(".:: "));
            EXPECT_FALSE(linha.contains(QRegularExpression(QStringLiteral("\\(\\d+%\\)"))))
                << "a message shares the line with progress: " << linha.toStdString();
        }
    }
    for (const char *etapa :
         {"Reconhecendo o arquivo", "Localizando títulos", "Gravando linhas", "Processando linhas"})
        EXPECT_TRUE(etapas.contains(QString::fromUtf8(etapa))) << etapa << "\n" << t.terminal.toStdString();
    EXPECT_GT(mensagens, 0) << "the module's messages reach the terminal\n" << t.terminal.toStdString();
    // The processing result goes to the file on standard output, not to the terminal.
    EXPECT_TRUE(QString::fromUtf8(t.saida).contains(QStringLiteral("Processamento: processado")))
        << t.saida.toStdString();

    // With standard error a pipe, an import (the entries confirmed again) writes no progress at all.
    const Execucao pipe = cobranca(retorno(QStringLiteral("CB1501A2.RET"), QStringLiteral("0")));
    ASSERT_EQ(pipe.code, 0) << pipe.err.toStdString();
    EXPECT_FALSE(pipe.err.contains(u'\r')) << pipe.err.toStdString();
    // No percentage on either stream means no progress was written at all.
    EXPECT_FALSE(pipe.err.contains(QStringLiteral("%)"))) << pipe.err.toStdString();
    EXPECT_FALSE(pipe.out.contains(QStringLiteral("%)"))) << pipe.out.toStdString();
}
