/*
 * Writes remittance files by filling the module's remittance screen object and calling the
 * account's generator export. gerarRemessa fills the form either from a JSON context file or from
 * the database through carregarRemessa, sets the layout and output path, starts the module's
 * database session when a database is given, and calls the generator; a failure, or a file without
 * a single CR LF record, removes the output. gerarTodas lists the pending remittances in key
 * order, skips those whose generator the module lacks, and runs gerarRemessa for each of the
 * others.
 */
#include "Remessa.h"

#include "ContextoJson.h"
#include "Database.h"
#include "ModuleLibrary.h"
#include "RemessaContexto.h"
#include "platform/Errors.h"
#include "platform/Query.h"
#include "remittance/ColunasLidas.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace host {

namespace {
struct ContaRemessa {
    QString gerador;
    int layout = 1;
};

// The generator name comes back trimmed, and a null layout counts as layout 1.
ContaRemessa contaDaRemessa(platform::Connection &c, double remessa) {
    platform::Query q(
        c,
        QStringLiteral(
            "SELECT cc.GERADOR_REMESSA, cc.LAYOUT_REMESSA FROM ORBIS_FIN.REMESSA r "
            "JOIN ORBIS_FIN.CONTA_CORRENTE cc ON cc.SEQUENCIAL_CONTA_CORRENTE = r.SEQUENCIAL_CONTA_CORRENTE "
            "WHERE r.SEQUENCIAL_REMESSA = :remessa"));
    q.ParamByName(QStringLiteral("remessa")).setAsFloat(remessa);
    q.Open();
    if (q.IsEmpty()) throw platform::Error(QStringLiteral("Remessa %1 não encontrada.").arg(qint64(remessa)));
    return {q.Fields(0).AsString().trimmed(), q.Fields(1).IsNull() ? 1 : int(q.Fields(1).AsInteger())};
}

// Records are counted as CR LF pairs; a file that cannot be opened counts 0, which the caller
// treats as nothing written.
int countRecords(const QString &path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return 0;
    return int(f.readAll().count("\r\n"));
}
} // namespace

std::vector<RemessaResultado>
gerarTodas(const QString &db, const QString &pasta,
           const std::function<void(const RemessaResultado &, int feitas, int total)> &feita) {
    // mkpath also succeeds when the folder already exists.
    if (!QDir().mkpath(pasta))
        throw platform::Error(QStringLiteral("Não foi possível criar a pasta %1.").arg(pasta));
    std::vector<std::pair<double, QString>> remessas;
    {
        auto connection = openDatabase(db);
        platform::Query q(
            *connection,
            QStringLiteral("SELECT r.SEQUENCIAL_REMESSA, cc.GERADOR_REMESSA FROM ORBIS_FIN.REMESSA r "
                           "JOIN ORBIS_FIN.CONTA_CORRENTE cc ON cc.SEQUENCIAL_CONTA_CORRENTE = "
                           "r.SEQUENCIAL_CONTA_CORRENTE "
                           "WHERE r.SITUACAO = 'P' ORDER BY r.SEQUENCIAL_REMESSA"));
        q.Open();
        for (q.First(); !q.Eof(); q.Next())
            remessas.emplace_back(q.Fields(0).AsFloat(), q.Fields(1).AsString().trimmed());
    }
    // Loaded only to ask which generators exist; no database session is started on it.
    const ModuleLibrary probe;
    std::vector<RemessaResultado> feitas;
    for (const auto &[chave, gerador] : remessas) {
        if (gerador.isEmpty() || !probe.hasExport(gerador)) {
            // A remittance without a usable generator is listed with an empty file name and zero
            // counts.
            feitas.push_back({gerador, QString(), 0, 0});
        } else {
            RemessaPedido pedido;
            pedido.db = db;
            pedido.remessa = chave;
            // Generator "ex_gera_remessa_cobranca_x" with key 15 gives
            // "ex_gera_remessa_cobranca_x_15.rem" inside the folder.
            pedido.saida = QDir(pasta).filePath(
                QStringLiteral("%1_%2.rem").arg(gerador, QString::number(qint64(chave))));
            // An error raised here ends the whole run; the results gathered so far are not
            // returned.
            feitas.push_back(gerarRemessa(pedido));
        }
        // Skipped remittances are reported too, so the count reaches the total.
        if (feita) feita(feitas.back(), int(feitas.size()), int(remessas.size()));
    }
    return feitas;
}

RemessaResultado gerarRemessa(const RemessaPedido &pedido) {
    if (pedido.saida.isEmpty()) throw platform::Error(QStringLiteral("Informe --saida"));
    cobranca::TF_ArquivoRemessaDetalhe form;
    RemessaResultado resultado;
    resultado.gerador = pedido.gerador;
    // -1 asks for the account's layout; each branch below turns it into a real item.
    int layout = pedido.layout;
    std::unique_ptr<platform::Connection> connection;
    if (!pedido.contexto.isEmpty()) {
        QFile file(pedido.contexto);
        if (!file.open(QIODevice::ReadOnly))
            throw platform::Error(
                QStringLiteral("Não foi possível ler %1: %2").arg(pedido.contexto, file.errorString()));
        carregarContextoJson(file.readAll(), form);
        if (resultado.gerador.isEmpty())
            throw platform::Error(QStringLiteral("Com --contexto, informe --gerador"));
        // A context file has no account, so the default layout is item 1.
        if (layout < 0) layout = 1;
    } else {
        if (pedido.db.isEmpty()) throw platform::Error(QStringLiteral("Informe --db"));
        connection = openDatabase(pedido.db);
        const ContaRemessa conta = contaDaRemessa(*connection, pedido.remessa);
        // The account's generator is known before loading, because the columns built depend on
        // what that generator reads.
        if (resultado.gerador.isEmpty()) resultado.gerador = conta.gerador;
        carregarRemessa(*connection, pedido.remessa, form, remittance::colunasLidas(resultado.gerador));
        // An empty name here means neither the request nor the account names a generator.
        if (resultado.gerador.isEmpty())
            throw platform::Error(
                QStringLiteral("A conta da remessa %1 não tem gerador de remessa configurado.")
                    .arg(qint64(pedido.remessa)));
        if (layout < 0) layout = conta.layout;
    }
    form.rgLayout.ItemIndex = layout;
    // The file name is made absolute, since the generator writes to whatever path the form holds.
    form.NomeArquivoRemessa = QFileInfo(pedido.saida).absoluteFilePath();
    resultado.arquivo = form.NomeArquivoRemessa;
    // Counted from the form before generation: the instruction rows handed over, not the records
    // written.
    resultado.linhas = form.qryRemessaCNAB400.RecordCount();

    ModuleLibrary module;
    // With only a context file, the module runs without any database session.
    if (!pedido.db.isEmpty()) module.DBSyncXE(connectionTextFor(pedido.db));
    // Nothing half-written may stay behind looking like a remittance ready to send.
    const auto discard = [&] {
        if (QFileInfo(form.NomeArquivoRemessa).isFile()) QFile::remove(form.NomeArquivoRemessa);
    };
    try {
        module.gerarRemessa(resultado.gerador, form);
    } catch (...) {
        discard();
        throw;
    }
    // A generator that answers success but writes no record is treated as a failure and its file
    // is removed.
    resultado.registros = countRecords(form.NomeArquivoRemessa);
    if (resultado.registros == 0) {
        discard();
        throw platform::Error(
            QStringLiteral("O gerador %1 não gravou registros (layout %2 recusado); arquivo não gravado.")
                .arg(resultado.gerador, QString::number(layout)));
    }
    return resultado;
}

} // namespace host
