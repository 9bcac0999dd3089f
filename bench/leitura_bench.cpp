// Reading and importing a large Bradesco return as the commands do, each in a process of its own,
// timed on the wall clock, with the peak resident memory the kernel reports for that process:
//
//  - `cobranca retorno ler` with the importer named (--csv, --json) and found by the file (--csv),
//    beside its floor: awk cutting the same fields of the same file;
//  - `cobranca retorno importar` of the return, with the bank and account given and found by the
//    file: its time and its peak memory.
//
//   bench_leitura [--linhas 100000,1000000] [--importar 100000] [--pg "libpq keywords"]
//
// The return is written from a new demo database (SQLite in a temporary folder), over the titles
// of company 1's Bradesco account; for the import the bank is given as many titles as lines.

#include "BenchData.h"
#include "Database.h"
#include "Processo.h"
#include "platform/Errors.h"
#include "platform/Query.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <cstdio>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

struct Medida {
    double segundos = 0;
    double processador = 0; // the process's own processor time: on a busy machine the wall clock
                            // measures the neighbours too
    long picoMb = 0;        // peak resident memory of the process
};

// Runs the program with its output thrown away, and measures it.
Medida roda(const QStringList &argumentos) {
    std::vector<QByteArray> bytes;
    for (const QString &a : argumentos)
        bytes.push_back(a.toLocal8Bit());
    std::vector<char *> argv;
    for (QByteArray &b : bytes)
        argv.push_back(b.data());
    argv.push_back(nullptr);
    QElapsedTimer timer;
    timer.start();
    const pid_t pid = fork();
    if (pid < 0) throw platform::Error(QStringLiteral("fork falhou"));
    if (pid == 0) {
        const int nada = open("/dev/null", O_WRONLY);
        dup2(nada, STDOUT_FILENO);
        execvp(argv[0], argv.data());
        _exit(127);
    }
    int status = 0;
    rusage uso{};
    wait4(pid, &status, 0, &uso);
    Medida m;
    m.segundos = timer.nsecsElapsed() / 1e9;
    m.picoMb = uso.ru_maxrss / 1024;
    m.processador = double(uso.ru_utime.tv_sec + uso.ru_stime.tv_sec) +
                    double(uso.ru_utime.tv_usec + uso.ru_stime.tv_usec) / 1e6;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        throw platform::Error(QStringLiteral("%1 terminou com %2").arg(argumentos.join(u' ')).arg(status));
    return m;
}

void linha(const char *trabalho, int linhas, const Medida &m, const Medida *piso = nullptr) {
    std::printf("%-44s %8d linhas  %7.3f s (processador %7.3f s, %8.0f linhas/s)  %5ld MB", trabalho, linhas,
                m.segundos, m.processador, linhas / m.processador, m.picoMb);
    if (piso)
        std::printf("   piso (awk) %7.3f s (processador %6.3f s, %8.0f linhas/s)  %4ld MB  razão %.1f",
                    piso->segundos, piso->processador, linhas / piso->processador, piso->picoMb,
                    m.processador / piso->processador);
    std::printf("\n");
    std::fflush(stdout);
}

// The floor of a reading: the same fields of every detail cut by awk, one ";"-separated row each.
QStringList awkCorta(const QString &arquivo) {
    return {QStringLiteral("env"), QStringLiteral("LC_ALL=C"), QStringLiteral("awk"),
            QStringLiteral("substr($0,1,1) == \"1\" { print NR \";\" substr($0,109,2) \";\" substr($0,71,12) "
                           "\";\" substr($0,38,25) \";\" substr($0,147,6) \";\" substr($0,111,6) \";\" "
                           "substr($0,296,6) \";\" substr($0,254,13) \";\" substr($0,176,13) \";\" "
                           "substr($0,241,13) \";\" substr($0,267,13) \";\" substr($0,280,13) \";\" "
                           "substr($0,319,10) }"),
            arquivo};
}

// A demo database whose Bradesco bank has at least `titulos` titles.
QString contaPreparada(const QString &db, int titulos) {
    if (!db.startsWith(QStringLiteral("pg:"))) QDir().mkpath(db);
    auto connection = host::openDatabase(db, true);
    bench::criaBancoDemo(*connection);
    if (titulos > 0) bench::titulosAte(*connection, 237, titulos);
    return bench::contaBradescoDaEmpresa1(*connection);
}

void escreve(const QString &db, int linhas, const QString &arquivo) {
    auto connection = host::openDatabase(db);
    bench::escreveRetorno(*connection, linhas, arquivo);
}

void importa(const QString &cobranca, const QString &db, int linhas, const QString &arquivo,
             const char *nome) {
    const QString conta = contaPreparada(db, linhas);
    escreve(db, linhas, arquivo);
    const QStringList base = {
        cobranca, QStringLiteral("retorno"),   QStringLiteral("importar"), QStringLiteral("--db"),
        db,       QStringLiteral("--empresa"), QStringLiteral("1"),        QStringLiteral("--arquivo"),
        arquivo,  QStringLiteral("--sim")};
    linha(qPrintable(QStringLiteral("%1: retorno importar, banco e conta dados").arg(QLatin1String(nome))),
          linhas,
          roda(base + QStringList{QStringLiteral("--banco"), QStringLiteral("237"), QStringLiteral("--conta"),
                                  conta}));
    linha(qPrintable(QStringLiteral("%1: retorno importar, achados pelo arquivo").arg(QLatin1String(nome))),
          linhas, roda(base));
}

} // namespace

int main(int argc, char **argv) {
    host::fusoHorarioLidoUmaVez();
    QCoreApplication app(argc, argv);
    QList<int> tamanhos = {100000, 1000000};
    int importar = 100000;
    QString pg;
    const QStringList args = app.arguments();
    for (int i = 1; i + 1 < args.size(); i += 2) {
        if (args[i] == u"--linhas") {
            tamanhos.clear();
            for (const QString &n : args[i + 1].split(u','))
                tamanhos << n.toInt();
        }
        if (args[i] == u"--importar") importar = args[i + 1].toInt();
        if (args[i] == u"--pg") pg = args[i + 1];
    }
    const QString cobranca =
        QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("cobranca"));
    try {
        QTemporaryDir dir;
        const QString db = QDir(dir.path()).filePath(QStringLiteral("erp"));
        contaPreparada(db, 0);
        const QString importador = QStringLiteral("ex_importa_retorno_cobranca_bradesco");
        for (int n : tamanhos) {
            const QString arquivo = QDir(dir.path()).filePath(QStringLiteral("CB%1.RET").arg(n));
            escreve(db, n, arquivo);
            const Medida piso = roda(awkCorta(arquivo));
            const QStringList ler = {cobranca, QStringLiteral("retorno"), QStringLiteral("ler"), arquivo};
            linha(
                "retorno ler --csv, importador dado", n,
                roda(ler + QStringList{QStringLiteral("--importador"), importador, QStringLiteral("--csv")}),
                &piso);
            linha(
                "retorno ler --json, importador dado", n,
                roda(ler + QStringList{QStringLiteral("--importador"), importador, QStringLiteral("--json")}),
                &piso);
            linha("retorno ler --csv, importador achado", n, roda(ler + QStringList{QStringLiteral("--csv")}),
                  &piso);
            linha("retorno ler (texto), importador achado", n, roda(ler), &piso);
            QFile::remove(arquivo);
        }
        if (importar > 0) {
            importa(cobranca, QDir(dir.path()).filePath(QStringLiteral("erp-importar")), importar,
                    QDir(dir.path()).filePath(QStringLiteral("CB0101B1.RET")), "SQLite");
            if (!pg.isEmpty()) {
                const QString name =
                    QStringLiteral("cobranca_bench_%1").arg(QCoreApplication::applicationPid());
                bench::adminStatement(pg, QStringLiteral("CREATE DATABASE ") + name);
                const auto drop = [&] {
                    bench::adminStatement(pg, QStringLiteral("DROP DATABASE IF EXISTS ") + name +
                                                  QStringLiteral(" WITH (FORCE)"));
                };
                try {
                    importa(cobranca, QStringLiteral("pg:") + pg + QStringLiteral(" dbname=") + name,
                            importar, QDir(dir.path()).filePath(QStringLiteral("CB0101B2.RET")),
                            "PostgreSQL");
                } catch (...) {
                    drop();
                    throw;
                }
                drop();
            }
        }
    } catch (const std::exception &e) {
        std::fprintf(stderr, "erro: %s\n", e.what());
        return 1;
    }
    return 0;
}
