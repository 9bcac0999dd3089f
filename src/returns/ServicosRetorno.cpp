/*
 * Shared helpers of the return screens: a titled modal message chosen by kind, a check of a return
 * file's name against the prefixes and extensions set on the bank and its accounts, the lookup of
 * the importer routine for a bank's account, and the return's log row, found or created.
 * NomeArquivoPadraoBanco calls ValidarPadraoNomeArquivo first and checks the name only when the
 * account asks for the check. The two SQL fragments work as a pair: situacaoRetornoSql reads the
 * alias r and the summary alias l that logsPorRetornoSql joins.
 */
#include "returns/ServicosRetorno.h"

#include "platform/Query.h"
#include "platform/Values.h"

#include <QFileInfo>

namespace returns {

using platform::MsgIcon;
using platform::Query;

bool ExibeMensagem(platform::Dialogs &dialogs, const QString &mensagem,
                   importers::TtipoMensagem tipoMensagem) {
    using importers::TtipoMensagem;
    // Each kind maps to one title, icon and button set. Only `confirmacao` offers a choice; the
    // other three show OK alone, so they return true whenever the box closes with OK.
    switch (tipoMensagem) {
    case TtipoMensagem::alerta:
        return dialogs.messageBox(mensagem, QStringLiteral(".:: Advertência ::."), MsgIcon::Warning,
                                  platform::mbOK) == platform::ModalResult::Ok;
    case TtipoMensagem::erro:
        return dialogs.messageBox(mensagem, QStringLiteral(".:: Erro ::."), MsgIcon::Error, platform::mbOK) ==
               platform::ModalResult::Ok;
    case TtipoMensagem::confirmacao:
        return dialogs.messageBox(mensagem, QStringLiteral(".:: Confirmação ::."), MsgIcon::Question,
                                  platform::mbYes | platform::mbNo) == platform::ModalResult::Yes;
    case TtipoMensagem::informacao:
        return dialogs.messageBox(mensagem, QStringLiteral(".:: Informação ::."), MsgIcon::Information,
                                  platform::mbOK) == platform::ModalResult::Ok;
    }
    // Reached only for a value outside the four enumerators, and then no box is shown.
    return false;
}

bool ValidarPadraoNomeArquivo(platform::Connection &c, double SeqContaCorrente) {
    // A key of 0 or less never reaches the query, so a return with no account skips the name
    // check.
    if (SeqContaCorrente <= 0) return false;
    Query q(c, QStringLiteral("SELECT COALESCE(VALIDA_PREFIXO_EXT_RETORNO, 0) FROM ORBIS_FIN.CONTA_CORRENTE "
                              "WHERE SEQUENCIAL_CONTA_CORRENTE = :CHAVE"));
    q.ParamByName(QStringLiteral("CHAVE")).setAsFloat(SeqContaCorrente);
    q.Open();
    // An empty result means the account key matched no row, and that still asks for the check.
    return q.IsEmpty() || q.Fields(0).AsFloat() == 1;
}

bool NomeArquivoPadraoBanco(platform::Connection &c, double contaCabecalho, double CodigoBanco,
                            const QString &NomeArquivo) {
    if (!ValidarPadraoNomeArquivo(c, contaCabecalho)) return true;
    // Only the file's own name counts, upper-cased. For example, " c:\ret\cb0101.ret " becomes
    // "CB0101.RET", and its extension is then "RET".
    const QString nome = QFileInfo(NomeArquivo.trimmed()).fileName().toUpper();
    const int ponto = nome.lastIndexOf(u'.');
    // The extension is whatever follows the last dot, at most 10 characters. A name with no dot
    // gets an empty extension.
    const QString extensao = ponto < 0 ? QString() : nome.mid(ponto + 1).left(10);
    // A missing prefix fits any name, as an empty LIKE prefix does.
    const QString cabe = QStringLiteral("SUBSTR(:ARQUIVO, 1, LENGTH(COALESCE(%1.PREFIXO_RETORNO, ''))) = "
                                        "UPPER(COALESCE(%1.PREFIXO_RETORNO, '')) "
                                        "AND UPPER(%1.EXTENSAO_RETORNO) = :EXTENSAO");
    // A name passes when either branch finds a row: the bank's own prefix and extension, or those
    // of any of its accounts (or of that one account when the key is above 0). A Null
    // EXTENSAO_RETORNO never compares equal, so that row does not match.
    Query q(
        c, QStringLiteral("SELECT 1 FROM ORBIS_FIN.BANCO b WHERE b.CODIGO_BANCO = :BANCO AND ") +
               cabe.arg(QStringLiteral("b")) +
               QStringLiteral(" UNION ALL SELECT 1 FROM ORBIS_FIN.CONTA_CORRENTE cc JOIN ORBIS_FIN.AGENCIA a "
                              "ON a.SEQUENCIAL_AGENCIA = cc.SEQUENCIAL_AGENCIA WHERE a.CODIGO_BANCO = :BANCO "
                              "AND (:CHAVE <= 0 OR cc.SEQUENCIAL_CONTA_CORRENTE = :CHAVE) AND ") +
               cabe.arg(QStringLiteral("cc")));
    q.ParamByName(QStringLiteral("ARQUIVO")).setAsString(nome);
    q.ParamByName(QStringLiteral("EXTENSAO")).setAsString(extensao);
    q.ParamByName(QStringLiteral("BANCO")).setAsFloat(CodigoBanco);
    q.ParamByName(QStringLiteral("CHAVE")).setAsFloat(contaCabecalho);
    q.Open();
    return !q.IsEmpty();
}

// Accounts are taken through their agency and ordered by key, so the first row is the account with
// the lowest key.
QString BuscaRetornoCobrancaConta(platform::Connection &c, double codigo_banco, const QString &conta,
                                  double &seqConta) {
    Query q(c,
            QStringLiteral("SELECT cc.RETORNO_COBRANCA_ELETRONICA AS DA_CONTA, b.RETORNO_COBRANCA_ELETRONICA "
                           "AS DO_BANCO, cc.SEQUENCIAL_CONTA_CORRENTE FROM ORBIS_FIN.BANCO b "
                           "JOIN ORBIS_FIN.AGENCIA a ON a.CODIGO_BANCO = b.CODIGO_BANCO "
                           "JOIN ORBIS_FIN.CONTA_CORRENTE cc ON cc.SEQUENCIAL_AGENCIA = a.SEQUENCIAL_AGENCIA "
                           "WHERE b.CODIGO_BANCO = :BANCO AND (:QUALQUER = 1 OR cc.NUMERO_CONTA = :NUMERO) "
                           "ORDER BY cc.SEQUENCIAL_CONTA_CORRENTE"));
    const QString numero = conta.trimmed();
    q.ParamByName(QStringLiteral("BANCO")).setAsFloat(codigo_banco);
    // A number that parses to 0 (for example "0" or "000") matches every account of the bank. Any
    // other text, numeric or not, must equal NUMERO_CONTA exactly after trimming.
    q.ParamByName(QStringLiteral("QUALQUER")).setAsInteger(platform::StrToFloatDef(numero, -1) == 0 ? 1 : 0);
    q.ParamByName(QStringLiteral("NUMERO")).setAsString(numero);
    q.Open();
    if (q.IsEmpty()) {
        seqConta = 0;
        return QString();
    }
    seqConta = q.Fields(2).AsFloat();
    const QString daConta = q.Fields(0).AsString().trimmed();
    // The account's routine wins when it is not blank; otherwise the bank's routine is used, and
    // it may be empty too.
    return daConta.isEmpty() ? q.Fields(1).AsString().trimmed() : daConta;
}

// With several log rows, the one with the lowest ID_LOG_RETORNO is used.
LogDoRetorno logDoRetorno(platform::Connection &c, double retorno) {
    Query log(c, QStringLiteral("SELECT ID_LOG_RETORNO, ARQUIVO FROM ORBIS_FIN.LOG_RETORNO WHERE "
                                "SEQUENCIAL_RETORNO = :RETORNO ORDER BY ID_LOG_RETORNO"));
    log.ParamByName(QStringLiteral("RETORNO")).setAsFloat(retorno);
    log.Open();
    LogDoRetorno out;
    if (!log.IsEmpty()) {
        out.id = log.Fields(0).AsFloat();
        out.arquivo = log.Fields(1).AsString();
        return out;
    }
    // The new key comes from the sequence before the insert, so the caller gets it without reading
    // it back. The row is stamped with the database's current timestamp and starts not excluded.
    out.id = c.nextValue(QStringLiteral("ORBIS_FIN.SQ_LOG_RETORNO"));
    Query novo(c,
               QStringLiteral("INSERT INTO ORBIS_FIN.LOG_RETORNO (ID_LOG_RETORNO, SEQUENCIAL_RETORNO, DATA, "
                              "EXCLUIDO) VALUES (:ID, :RETORNO, %1, 0)")
                   .arg(c.dialect().currentTimestamp()));
    novo.ParamByName(QStringLiteral("ID")).setAsFloat(out.id);
    novo.ParamByName(QStringLiteral("RETORNO")).setAsFloat(retorno);
    novo.ExecSQL();
    return out;
}

// The situation from the return's own set-aside flag and the largest processed flag of its log rows.
const QString &situacaoRetornoSql() {
    // The static is built once and shared. The order of the WHEN branches matters: a return set
    // aside reads "Excluída" even when a log row is processed. A return with no log row has a Null
    // l.PROCESSADO and reads "Pendente".
    static const QString sql = QStringLiteral(
        "CASE WHEN r.EXCLUIDO = 1 THEN 'Excluída' WHEN COALESCE(l.PROCESSADO, 0) = 0 THEN 'Pendente' "
        "ELSE 'Processada' END");
    return sql;
}

const QString &logsPorRetornoSql() {
    // There is one summary row per return. IMPORTADOS and REJEITADOS are plain SUMs, so they stay
    // Null when every value is Null. TOTAL takes Nulls as 0, and EXCLUIDO counts the ignored lines
    // recorded on the log rows. The trailing space lets the caller append the next clause
    // directly.
    static const QString sql = QStringLiteral(
        "LEFT JOIN (SELECT SEQUENCIAL_RETORNO, MAX(COALESCE(PROCESSADO, 0)) AS PROCESSADO, "
        "SUM(IMPORTADOS) AS IMPORTADOS, SUM(REJEITADOS) AS REJEITADOS, SUM(COALESCE(EXCLUIDO, 0)) AS "
        "EXCLUIDO, "
        "SUM(COALESCE(IMPORTADOS, 0) + COALESCE(REJEITADOS, 0) + COALESCE(EXCLUIDO, 0)) AS TOTAL "
        "FROM ORBIS_FIN.LOG_RETORNO GROUP BY SEQUENCIAL_RETORNO) l ON l.SEQUENCIAL_RETORNO = "
        "r.SEQUENCIAL_RETORNO ");
    return sql;
}

} // namespace returns
