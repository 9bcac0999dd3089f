// Importing a large Bradesco return exactly as `cobranca retorno importar` does it: the import
// service reads the file through the module's Bradesco importer, matches every line to its title
// and account set-wise and stores the lines in one transaction.
//
//   bench_importacao [--linhas N] [--titulos N1,N2,...] [--pg "libpq keywords"] [--processar]
//
// With --processar the import goes on with the processing: every line settled or recorded in one
// transaction, timed on its own (lines and commit, without the questions). For each title count it
// makes a new demo database (SQLite in a temporary folder; on PostgreSQL a database of its own,
// dropped afterwards), adds Bradesco titles until the bank has that many, writes a return of N lines
// (half entries confirmed, half paid) over titles spread across the portfolio, times the import
// alone, and then the floor: the same stored rows inserted again in one transaction.

#include "BenchData.h"
#include "Database.h"
#include "Processo.h"
#include "RetornoImportar.h"
#include "platform/Errors.h"
#include "platform/Query.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#include <ctime>

namespace {

struct Figures {
    int titulos = 0, linhas = 0, encontrados = 0;
    double seconds = 0;
    int processadas = 0;
    double segundosProcessamento = 0;
    double segundosChao = 0; // the floor: the same rows inserted in one transaction, nothing else
    // The same two on this process's processor clock: on a shared, busy machine the wall clock
    // measures the neighbours too.
    double cpu = 0, cpuChao = 0, cpuProcessamento = 0;
};

double cpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + t.tv_nsec / 1e9;
}

// The floor the import is measured against: the return's stored lines read back and inserted again,
// one prepared statement in one transaction through the same driver, into a table of the same
// shape. No matching, no keys, no conversions: what storing the rows costs at the least.
double chao(platform::Connection &c, double retorno, double &cpu) {
    platform::Query linhas(c, QStringLiteral("SELECT * FROM ORBIS_FIN.ARQUIVO_RETORNO WHERE "
                                             "SEQUENCIAL_RETORNO = :R"));
    linhas.ParamByName(QStringLiteral("R")).setAsFloat(retorno);
    linhas.Open();
    const int colunas = linhas.FieldCount();
    c.execute(QStringLiteral("CREATE TABLE ORBIS_FIN.CHAO_BENCH AS SELECT * FROM ORBIS_FIN.ARQUIVO_RETORNO "
                             "WHERE 1 = 0"));
    QStringList marcas;
    for (int i = 0; i < colunas; ++i)
        marcas << QStringLiteral(":C%1").arg(i);
    platform::Query insere(c, QStringLiteral("INSERT INTO ORBIS_FIN.CHAO_BENCH VALUES (") +
                                  marcas.join(u',') + u')');
    QElapsedTimer timer;
    timer.start();
    const double cpuInicio = cpuSeconds();
    platform::Transaction t(c);
    for (int row = 0; row < linhas.RecordCount(); ++row) {
        for (int i = 0; i < colunas; ++i)
            insere.Params(i).Value = linhas.valueAt(row, i);
        insere.ExecSQL();
    }
    t.commit();
    cpu = cpuSeconds() - cpuInicio;
    return timer.nsecsElapsed() / 1e9;
}

Figures measure(const QString &db, int titulos, int linhas, const QString &folder, bool processar) {
    if (!db.startsWith(QStringLiteral("pg:"))) QDir().mkpath(db);
    QString numeroConta;
    {
        auto connection = host::openDatabase(db, true);
        bench::criaBancoDemo(*connection);
        bench::titulosAte(*connection, 237, titulos);
        bench::escreveRetorno(*connection, linhas, QDir(folder).filePath(QStringLiteral("CB0101B1.RET")));
        numeroConta = bench::contaBradescoDaEmpresa1(*connection);
    }
    host::RetornoPedido pedido;
    pedido.db = db;
    pedido.empresa = 1;
    pedido.banco = 237;
    pedido.conta = numeroConta;
    pedido.arquivo = QDir(folder).filePath(QStringLiteral("CB0101B1.RET"));
    pedido.processar = processar;
    pedido.sim = processar;
    QElapsedTimer timer;
    timer.start();
    const double cpuInicio = cpuSeconds();
    const host::RetornoResultado r = host::importarRetorno(pedido);
    Figures f;
    f.seconds = timer.nsecsElapsed() / 1e9;
    f.cpu = cpuSeconds() - cpuInicio;
    if (!r.concluido) throw platform::Error(QStringLiteral("Importação não concluída: ") + r.falha);
    f.titulos = titulos;
    f.linhas = r.linhas;
    f.encontrados = r.titulos;
    if (processar) {
        if (r.processamento != host::RetornoResultado::Processamento::Sucesso)
            throw platform::Error(QStringLiteral("Processamento não concluído: ") + r.erros.join(u'\n'));
        f.processadas = r.processadas;
        f.segundosProcessamento = r.segundosProcessamento;
        f.cpuProcessamento = r.processadorProcessamento;
        f.seconds -= r.segundosProcessamento;
        f.cpu -= r.processadorProcessamento;
    }
    auto connection = host::openDatabase(db, false);
    f.segundosChao = chao(*connection, r.retorno, f.cpuChao);
    return f;
}

void report(const char *database, const Figures &f) {
    std::printf("%-10s %7d títulos  %6d linhas (%6d com título)  %8.3f s  %8.0f linhas/s  %7.1f µs/linha\n",
                database, f.titulos, f.linhas, f.encontrados, f.seconds, f.linhas / f.seconds,
                f.seconds * 1e6 / f.linhas);
    std::printf("%-10s %7d títulos  %6d linhas inseridas (chão)         %8.3f s  %8.0f linhas/s  %7.1f "
                "µs/linha  (importação = %.1f× o chão)\n",
                database, f.titulos, f.linhas, f.segundosChao, f.linhas / f.segundosChao,
                f.segundosChao * 1e6 / f.linhas, f.seconds / f.segundosChao);
    std::printf("%-10s tempo de processador: importação %.3f s (%.0f linhas/s), chão %.3f s (%.0f linhas/s), "
                "importação = %.1f× o chão\n",
                database, f.cpu, f.linhas / f.cpu, f.cpuChao, f.linhas / f.cpuChao, f.cpu / f.cpuChao);
    if (f.segundosProcessamento > 0)
        std::printf(
            "%-10s %7d títulos  %6d linhas processadas numa transação  %8.3f s  %8.0f linhas/s  %7.1f "
            "µs/linha\n",
            database, f.titulos, f.processadas, f.segundosProcessamento,
            f.processadas / f.segundosProcessamento, f.segundosProcessamento * 1e6 / f.processadas);
    if (f.cpuProcessamento > 0)
        std::printf("%-10s tempo de processador: processamento %.3f s (%.0f linhas/s)\n", database,
                    f.cpuProcessamento, f.processadas / f.cpuProcessamento);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char **argv) {
    host::fusoHorarioLidoUmaVez();
    QCoreApplication app(argc, argv);
    int linhas = 20000;
    QList<int> titulos = {20000, 200000};
    QString pg;
    bool processar = false;
    QStringList args = app.arguments();
    if (args.removeAll(QStringLiteral("--processar")) > 0) processar = true;
    for (int i = 1; i + 1 < args.size(); i += 2) {
        if (args[i] == u"--linhas") linhas = args[i + 1].toInt();
        if (args[i] == u"--pg") pg = args[i + 1];
        if (args[i] == u"--titulos") {
            titulos.clear();
            for (const QString &n : args[i + 1].split(u','))
                titulos << n.toInt();
        }
    }
    try {
        for (int n : titulos) {
            QTemporaryDir dir;
            report("SQLite", measure(QDir(dir.path()).filePath(QStringLiteral("erp")), n, linhas, dir.path(),
                                     processar));
            if (pg.isEmpty()) continue;
            const QString name = QStringLiteral("cobranca_bench_%1").arg(QCoreApplication::applicationPid());
            bench::adminStatement(pg, QStringLiteral("CREATE DATABASE ") + name);
            try {
                report("PostgreSQL", measure(QStringLiteral("pg:") + pg + QStringLiteral(" dbname=") + name,
                                             n, linhas, dir.path(), processar));
            } catch (...) {
                bench::adminStatement(pg, QStringLiteral("DROP DATABASE IF EXISTS ") + name +
                                              QStringLiteral(" WITH (FORCE)"));
                throw;
            }
            bench::adminStatement(pg, QStringLiteral("DROP DATABASE IF EXISTS ") + name +
                                          QStringLiteral(" WITH (FORCE)"));
        }
    } catch (const std::exception &e) {
        std::fprintf(stderr, "erro: %s\n", e.what());
        return 1;
    }
    return 0;
}
