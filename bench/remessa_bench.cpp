// Writing a large remittance: building the context from the ERP database, and writing the file
// through the module's generator, timed separately; beside them, in the same run, the floor: the
// same instructions with their titles and payers read through the same driver, and the same bytes
// written to a file record by record. What the remittance costs above the floor is the module's.
//
//   bench_remessa [--instrucoes N] [--pg "libpq keywords"] [--gerador EXPORT]
//
// Works on a new SQLite database in a temporary folder (and on PostgreSQL when --pg names a server
// where it creates a database of its own and drops it afterwards).

#include "BenchData.h"
#include "Database.h"
#include "ModuleLibrary.h"
#include "Processo.h"
#include "RemessaContexto.h"
#include "platform/Query.h"
#include "remittance/ColunasLidas.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>

namespace {

struct Figures {
    double contextSeconds = 0, fileSeconds = 0;
    double readFloorSeconds = 0, writeFloorSeconds = 0;
    int rows = 0;
    qint64 bytes = 0;
    // The context with every column any layout reads, for comparison.
    double allColumnsSeconds = 0;
    int columns = 0, allColumns = 0;
};

Figures measure(const QString &db, const QString &gerador, int instrucoes, const QString &output) {
    if (!db.startsWith(QStringLiteral("pg:"))) QDir().mkpath(db);
    auto connection = host::openDatabase(db, true);
    bench::criaBancoDemo(*connection);
    const double remessa = bench::remessaGrande(*connection, gerador, instrucoes);

    Figures f;
    cobranca::TF_ArquivoRemessaDetalhe form;
    QElapsedTimer timer;
    timer.start();
    host::carregarRemessa(*connection, remessa, form, remittance::colunasLidas(gerador));
    f.contextSeconds = timer.nsecsElapsed() / 1e9;
    f.rows = form.qryRemessaCNAB400.RecordCount();
    f.columns = int(form.qryRemessaCNAB400.Fields().size());
    {
        cobranca::TF_ArquivoRemessaDetalhe todas;
        timer.restart();
        host::carregarRemessa(*connection, remessa, todas);
        f.allColumnsSeconds = timer.nsecsElapsed() / 1e9;
        f.allColumns = int(todas.qryRemessaCNAB400.Fields().size());
    }

    host::ModuleLibrary module;
    module.DBSyncXE(host::connectionTextFor(db));
    form.rgLayout.ItemIndex = 1;
    form.NomeArquivoRemessa = output;
    timer.restart();
    module.gerarRemessa(gerador, form);
    f.fileSeconds = timer.nsecsElapsed() / 1e9;
    f.bytes = QFile(output).size();

    // Floor: the rows the context is made of, every column read, through the same driver.
    timer.restart();
    {
        platform::Query q(
            *connection,
            QStringLiteral("SELECT it.*, t.*, cl.* FROM ORBIS_FIN.INSTRUCAO_TITULO it "
                           "JOIN ORBIS_FIN.TITULO_RECEBER t ON t.SEQUENCIAL_TITULO_RECEBER = "
                           "it.SEQUENCIAL_TITULO_RECEBER "
                           "LEFT JOIN ORBIS_FIN.CLIENTE cl ON cl.CODIGO_CLIENTE = t.CODIGO_CLIENTE "
                           "WHERE it.SEQUENCIAL_REMESSA = :remessa"));
        q.ParamByName(QStringLiteral("remessa")).setAsFloat(remessa);
        q.Open();
        qint64 characters = 0;
        for (int r = 0; r < q.RecordCount(); ++r)
            for (int c = 0; c < q.FieldCount(); ++c)
                characters += q.valueAt(r, c).toString().size();
        if (characters == 0) std::fprintf(stderr, "aviso: piso de leitura sem dados\n");
    }
    f.readFloorSeconds = timer.nsecsElapsed() / 1e9;

    // Floor: the same bytes written record by record.
    QFile written(output);
    written.open(QIODevice::ReadOnly);
    const QList<QByteArray> records = written.readAll().split('\n');
    timer.restart();
    {
        QFile copy(output + QStringLiteral(".piso"));
        copy.open(QIODevice::WriteOnly | QIODevice::Truncate);
        for (const QByteArray &record : records)
            copy.write(record + '\n');
        copy.close();
    }
    f.writeFloorSeconds = timer.nsecsElapsed() / 1e9;
    return f;
}

void report(const char *database, const Figures &f) {
    const double total = f.contextSeconds + f.fileSeconds;
    const double floor = f.readFloorSeconds + f.writeFloorSeconds;
    std::printf("%-10s %7d instruções  contexto %7.3f s (%8.0f linhas/s)  arquivo %7.3f s (%8.0f linhas/s)  "
                "%lld bytes\n",
                database, f.rows, f.contextSeconds, f.rows / f.contextSeconds, f.fileSeconds,
                f.rows / f.fileSeconds, static_cast<long long>(f.bytes));
    std::printf("%-10s contexto com as %d colunas que o gerador lê; com todas as %d: %7.3f s\n", database,
                f.columns, f.allColumns, f.allColumnsSeconds);
    std::printf(
        "%-10s remessa %7.3f s (%8.0f instruções/s)  piso: leitura %7.3f s + gravação %7.3f s = %7.3f s "
        "(%8.0f instruções/s)  razão %.1f\n",
        database, total, f.rows / total, f.readFloorSeconds, f.writeFloorSeconds, floor, f.rows / floor,
        total / floor);
}

} // namespace

int main(int argc, char **argv) {
    host::fusoHorarioLidoUmaVez();
    QCoreApplication app(argc, argv);
    int instrucoes = 20000;
    QString pg, gerador = QStringLiteral("ex_gera_remessa_cobranca_bradesco");
    const QStringList args = app.arguments();
    for (int i = 1; i + 1 < args.size(); i += 2) {
        if (args[i] == u"--instrucoes") instrucoes = args[i + 1].toInt();
        if (args[i] == u"--pg") pg = args[i + 1];
        if (args[i] == u"--gerador") gerador = args[i + 1];
    }
    try {
        QTemporaryDir dir;
        report("SQLite", measure(QDir(dir.path()).filePath(QStringLiteral("erp")), gerador, instrucoes,
                                 QDir(dir.path()).filePath(QStringLiteral("remessa.rem"))));
        if (!pg.isEmpty()) {
            const QString name = QStringLiteral("cobranca_bench_%1").arg(QCoreApplication::applicationPid());
            bench::adminStatement(pg, QStringLiteral("CREATE DATABASE ") + name);
            try {
                report("PostgreSQL",
                       measure(QStringLiteral("pg:") + pg + QStringLiteral(" dbname=") + name, gerador,
                               instrucoes, QDir(dir.path()).filePath(QStringLiteral("remessa-pg.rem"))));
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
