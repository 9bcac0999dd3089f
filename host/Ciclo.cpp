/*
 * Runs the whole remittance and return cycle for every pending remittance in the database. Each
 * account is first checked against the loaded module and the simulated bank, and accounts that
 * cannot run are listed as omitted with a reason. For each account that can run, a remittance file
 * is generated, the simulated bank answers it with a return file, and the return is imported and
 * processed. The account's result then counts the titles now settled and the change in the
 * received total. Database connections are opened only for each read and closed before the
 * generator, the simulator and the importer run, and the cycle ends with totals over the whole
 * database.
 */
#include "Ciclo.h"

#include "Database.h"
#include "ModuleLibrary.h"
#include "Processo.h"
#include "Remessa.h"
#include "RetornoImportar.h"
#include "SimuladorBanco.h"
#include "platform/Errors.h"
#include "platform/Query.h"
#include "simulador/Simulador.h"

#include <QDir>

namespace host {

namespace {

// One pending remittance with its account's settings: the importer, prefix and extension already
// fall back from the account to its bank.
struct Pendente {
    double remessa, conta, banco, empresa;
    QString gerador, importador, numeroConta, prefixo, extensao;
};

// Reads the remittances in situation P, oldest sequence first, leaving out accounts of type PM or
// PA (a missing type counts as SM); a blank account importer falls back to the bank's through
// NULLIF.
std::vector<Pendente> pendentes(platform::Connection &c) {
    platform::Query q(
        c,
        QStringLiteral(
            "SELECT r.SEQUENCIAL_REMESSA, cc.SEQUENCIAL_CONTA_CORRENTE, a.CODIGO_BANCO, "
            "cc.CODIGO_EMPRESA, cc.GERADOR_REMESSA, COALESCE(NULLIF(TRIM(cc.RETORNO_COBRANCA_ELETRONICA), "
            "''), "
            "b.RETORNO_COBRANCA_ELETRONICA), cc.NUMERO_CONTA, COALESCE(cc.PREFIXO_RETORNO, "
            "b.PREFIXO_RETORNO), "
            "COALESCE(cc.EXTENSAO_RETORNO, b.EXTENSAO_RETORNO) FROM ORBIS_FIN.REMESSA r "
            "JOIN ORBIS_FIN.CONTA_CORRENTE cc ON cc.SEQUENCIAL_CONTA_CORRENTE = r.SEQUENCIAL_CONTA_CORRENTE "
            "JOIN ORBIS_FIN.AGENCIA a ON a.SEQUENCIAL_AGENCIA = cc.SEQUENCIAL_AGENCIA "
            "JOIN ORBIS_FIN.BANCO b ON b.CODIGO_BANCO = a.CODIGO_BANCO "
            // The boleto web service's accounts have a cycle of their own (scripts/demo).
            "WHERE r.SITUACAO = 'P' AND COALESCE(cc.TIPO_REMESSA, 'SM') NOT IN ('PM', 'PA') "
            "ORDER BY r.SEQUENCIAL_REMESSA"));
    q.Open();
    std::vector<Pendente> out;
    // Every text is trimmed, so motivoDeFora can treat a blank setting as a missing one.
    for (q.First(); !q.Eof(); q.Next())
        out.push_back({q.Fields(0).AsFloat(), q.Fields(1).AsFloat(), q.Fields(2).AsFloat(),
                       q.Fields(3).AsFloat(), q.Fields(4).AsString().trimmed(),
                       q.Fields(5).AsString().trimmed(), q.Fields(6).AsString().trimmed(),
                       q.Fields(7).AsString().trimmed(), q.Fields(8).AsString().trimmed()});
    return out;
}

// Titles of the return's lines that are settled now.
int titulosLiquidados(platform::Connection &c, double retorno) {
    platform::Query q(
        c,
        QStringLiteral("SELECT COUNT(DISTINCT t.SEQUENCIAL_TITULO_RECEBER) FROM ORBIS_FIN.ARQUIVO_RETORNO a "
                       "JOIN ORBIS_FIN.TITULO_RECEBER t ON t.SEQUENCIAL_TITULO_RECEBER = "
                       "a.SEQUENCIAL_TITULO_RECEBER WHERE a.SEQUENCIAL_RETORNO = :RETORNO "
                       "AND t.DATA_BAIXA IS NOT NULL"));
    // Counts distinct titles, so a title on several lines of the same return counts once.
    q.ParamByName(QStringLiteral("RETORNO")).setAsFloat(retorno);
    q.Open();
    return int(q.Fields(0).AsInteger());
}

// The total over every receipt in the database, not just one account's, so only the difference
// taken around one import measures that import.
double valorRecebido(platform::Connection &c) {
    platform::Query q(
        c, QStringLiteral("SELECT COALESCE(SUM(VALOR_LIQUIDO), 0) FROM ORBIS_FIN.RECEBIMENTO_TITULO"));
    q.Open();
    return q.Fields(0).AsFloat();
}

// Why the cycle cannot run a remittance, or an empty text when it can.
QString motivoDeFora(const Pendente &p, const ModuleLibrary &modulo) {
    if (p.gerador.isEmpty()) return QStringLiteral("a conta não tem gerador de remessa configurado.");
    if (!modulo.hasExport(p.gerador)) return QStringLiteral("o módulo não tem o gerador ") + p.gerador + u'.';
    if (p.importador.isEmpty())
        return QStringLiteral("nem a conta nem o banco têm importador de retorno configurado.");
    if (!modulo.hasExport(p.importador))
        return QStringLiteral("o módulo não tem o importador ") + p.importador + u'.';
    // An account whose importer the simulated bank cannot write for is omitted rather than left to
    // fail later.
    if (!simulador::importadorSimulado(p.importador))
        return QStringLiteral("o banco simulado não escreve o retorno que ") + p.importador +
               QStringLiteral(" lê.");
    return {};
}

} // namespace

// Throws only if the output folder cannot be created; failures inside one account are recorded on
// that account instead.
CicloResultado executarCiclo(const QString &db, const QString &pasta, double percentualLiquidar,
                             const CicloAcompanhamento &acompanhamento) {
    if (!QDir().mkpath(pasta))
        throw platform::Error(QStringLiteral("Não foi possível criar a pasta %1.").arg(pasta));
    std::vector<Pendente> lista;
    {
        // The connection closes at the end of the block, before any generator or import opens the
        // database again.
        auto connection = openDatabase(db);
        lista = pendentes(*connection);
    }
    CicloResultado resultado;
    std::vector<Pendente> possiveis;
    {
        const ModuleLibrary modulo;
        for (const Pendente &p : lista) {
            const QString motivo = motivoDeFora(p, modulo);
            if (motivo.isEmpty()) {
                possiveis.push_back(p);
                continue;
            }
            // The reason is stored first, and the callback then gets the stored entry.
            resultado.omitidas.push_back({p.remessa, p.banco, p.gerador, motivo});
            if (acompanhamento.omitida) acompanhamento.omitida(resultado.omitidas.back());
        }
    }
    // Counts only accounts whose remittance was generated, so each return in one run gets its own
    // two-digit suffix: prefix CB, the day's ddMM and the first account give CB, then ddMM, then
    // 01.RET.
    int sequencia = 0;
    for (const Pendente &p : possiveis) {
        CicloConta conta;
        conta.remessa = p.remessa;
        conta.conta = p.conta;
        conta.banco = p.banco;
        conta.gerador = p.gerador;
        conta.importador = p.importador;
        try {
            RemessaPedido pedido;
            pedido.db = db;
            pedido.remessa = p.remessa;
            // The output is named after the generator and the remittance number, as GEN_42.rem for
            // remittance 42.
            pedido.saida = QDir(pasta).filePath(p.gerador + u'_' + QString::number(qint64(p.remessa)) +
                                                QStringLiteral(".rem"));
            const RemessaResultado remessa = gerarRemessa(pedido);

            // The bank names its returns with its own prefix and extension.
            const QString nome = p.prefixo + QDate::currentDate().toString(QStringLiteral("ddMM")) +
                                 QString::number(++sequencia).rightJustified(2, u'0') + u'.' +
                                 (p.extensao.isEmpty() ? QStringLiteral("RET") : p.extensao);
            // The bank answers in the return layout the account reads.
            const SimulacaoResultado banco =
                simularBanco(remessa.arquivo, QDir(pasta).filePath(nome), percentualLiquidar,
                             QDate::currentDate(), p.importador);
            conta.titulosEnviados = banco.titulos;

            // The received total is read before the import, and its own connection is closed so
            // the import is not holding against it.
            double antes = 0;
            {
                auto connection = openDatabase(db);
                antes = valorRecebido(*connection);
            }
            RetornoPedido retorno;
            retorno.db = db;
            retorno.empresa = p.empresa;
            retorno.banco = p.banco;
            retorno.conta = p.numeroConta;
            retorno.arquivo = banco.arquivo;
            retorno.sim = true;
            retorno.processar = true;
            retorno.soAtencao = silencioso();
            const RetornoResultado r = importarRetorno(retorno);
            conta.linhasRetornadas = r.linhas;
            conta.linhasRejeitadas = r.rejeitadas;
            // A failed import's own message wins; a finished import that did not succeed reports
            // its first error, or a generic text when it has none.
            if (!r.concluido)
                conta.falha = r.falha;
            else if (r.processamento != RetornoResultado::Processamento::Sucesso)
                conta.falha =
                    r.erros.isEmpty() ? QStringLiteral("o retorno não foi processado.") : r.erros.first();
            auto connection = openDatabase(db);
            // The settled count and the received value are still read after a failed processing,
            // so the account shows what did change.
            conta.titulosLiquidados = titulosLiquidados(*connection, r.retorno);
            conta.valorLiquidado = valorRecebido(*connection) - antes;
        } catch (const platform::Error &e) {
            conta.falha = e.message();
        }
        resultado.contas.push_back(conta);
        // The callback gets the account's position among the runnable accounts and their total
        // count, for progress.
        if (acompanhamento.contaConcluida)
            acompanhamento.contaConcluida(resultado.contas.back(), int(resultado.contas.size()),
                                          int(possiveis.size()));
    }

    // These totals cover the whole database, including receipts and movements from before this
    // run.
    auto connection = openDatabase(db);
    platform::Query t(
        *connection,
        QStringLiteral(
            "SELECT (SELECT COUNT(*) FROM ORBIS_FIN.RECEBIMENTO_TITULO), "
            "(SELECT COALESCE(SUM(VALOR_LIQUIDO), 0) FROM ORBIS_FIN.RECEBIMENTO_TITULO), "
            "(SELECT COUNT(*) FROM ORBIS_FIN.MOVIMENTO_BANCARIO WHERE ORIGEM = 'R'), "
            "(SELECT COALESCE(SUM(VALOR), 0) FROM ORBIS_FIN.MOVIMENTO_BANCARIO WHERE ORIGEM = 'R'), "
            "(SELECT COUNT(*) FROM ORBIS_FIN.TITULO_RECEBER WHERE DATA_BAIXA IS NULL)"));
    t.Open();
    resultado.recebimentos = int(t.Fields(0).AsInteger());
    resultado.valorRecebimentos = t.Fields(1).AsFloat();
    resultado.movimentos = int(t.Fields(2).AsInteger());
    resultado.valorMovimentos = t.Fields(3).AsFloat();
    resultado.titulosEmAberto = int(t.Fields(4).AsInteger());
    return resultado;
}

} // namespace host
