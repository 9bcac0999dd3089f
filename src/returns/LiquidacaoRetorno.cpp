#include "returns/LiquidacaoRetorno.h"

#include "erp/Routines.h"
#include "platform/Errors.h"
#include "platform/Values.h"

namespace returns {

using namespace platform;

namespace {

// A date the bank sent as "zero" (year 1900 or earlier) is no date at all.
QVariant dataValida(const QVariant &data) {
    if (VarIsNull(data)) return {};
    const QDateTime d = VarToDateTime(data);
    if (!d.isValid() || d.date().year() <= 1900) return {};
    return d;
}

QVariant nuloSeZero(const QVariant &v) {
    return VarIsNull(v) || VarToFloat(v) == 0 ? QVariant() : v;
}

} // namespace

struct LiquidacaoRetorno::Comandos {
    explicit Comandos(Connection &c)
        : existe(c, QStringLiteral("SELECT DATA_BAIXA, SEQUENCIAL_BORDERO, RETORNADO_CARTEIRA_COBRANCA FROM "
                                   "ORBIS_FIN.TITULO_RECEBER "
                                   "WHERE SEQUENCIAL_TITULO_RECEBER = :TITULO")),
          // The bank's own number while the title has none; for a title not settled, the
          // correspondent's number and wallet (the comparisons keep the database's rules for Null:
          // with no stored correspondent number, only a different stored wallet lets them through),
          // the bank's identifier where none is stored, and the collection flag: one statement.
          titulo(
              c,
              QStringLiteral(
                  "UPDATE ORBIS_FIN.TITULO_RECEBER SET "
                  "NUMERO_TITULO_BANCO = CASE WHEN :ATUALIZA = 1 AND (NUMERO_TITULO_BANCO IS NULL OR "
                  "NUMERO_TITULO_BANCO = '.') AND DATA_BAIXA IS NULL THEN CAST(:NOSSO_NUMERO AS VARCHAR(30)) "
                  "ELSE NUMERO_TITULO_BANCO END, "
                  "NOSSO_NUMERO_BCOCORRESPONDENTE = CASE WHEN %2 THEN CAST(:NUMERO AS VARCHAR(30)) "
                  "ELSE NOSSO_NUMERO_BCOCORRESPONDENTE END, "
                  "CARTEIRA_RETORNO_BANCO = CASE WHEN %2 THEN CAST(:CARTEIRA AS NUMERIC) "
                  "ELSE CARTEIRA_RETORNO_BANCO END, "
                  "IDENTIFICADOR_TITULO_BANCO = CASE WHEN :BAIXADO = 0 AND IDENTIFICADOR_TITULO_BANCO IS "
                  "NULL "
                  "THEN COALESCE(CAST(:IDENTIFICADOR AS NUMERIC), IDENTIFICADOR_TITULO_BANCO) "
                  "ELSE IDENTIFICADOR_TITULO_BANCO END, "
                  "RETORNADO_CARTEIRA_COBRANCA = CASE WHEN :BAIXADO = 0 THEN "
                  "COALESCE(CAST(:RETORNA AS INTEGER), RETORNADO_CARTEIRA_COBRANCA) "
                  "ELSE RETORNADO_CARTEIRA_COBRANCA END, "
                  "USUARIO_RETORNO_CARTEIRA = CASE WHEN :BAIXADO = 0 THEN CAST(:USUARIO AS VARCHAR(30)) "
                  "ELSE USUARIO_RETORNO_CARTEIRA END, "
                  "DATA_RETORNO_CARTEIRA = CASE WHEN :BAIXADO = 0 THEN %1 ELSE DATA_RETORNO_CARTEIRA END "
                  "WHERE SEQUENCIAL_TITULO_RECEBER = :TITULO")
                  .arg(c.dialect().currentTimestamp(),
                       // Compared Null-safely: a title with no number yet must take the first one.
                       QStringLiteral(
                           "(:BAIXADO = 0 AND NOSSO_NUMERO_BCOCORRESPONDENTE IS NULL AND "
                           "DATA_BAIXA IS NULL AND (COALESCE(NOSSO_NUMERO_BCOCORRESPONDENTE, '') <> "
                           "COALESCE(CAST(:NUMERO AS VARCHAR(30)), '') OR "
                           "COALESCE(CARTEIRA_RETORNO_BANCO, -1) <> "
                           "COALESCE(CAST(:CARTEIRA AS NUMERIC), -1)))"))),
          instrucao(
              c, QStringLiteral("INSERT INTO ORBIS_FIN.INSTRUCAO_TITULO (SEQUENCIAL_INSTRUCAO_RECEBER, "
                                "SEQUENCIAL_TITULO_RECEBER, CODIGO_INSTRUCAO_COBRANCA, SEQUENCIAL_RETORNO, "
                                "DATA, USUARIO, COMPLEMENTO, OBSERVACAO) VALUES (:ID, :TITULO, :INSTRUCAO, "
                                ":RETORNO, %1, :USUARIO, :COMPLEMENTO, :OBSERVACAO)")
                     .arg(c.dialect().currentDate())),
          fatura(
              c,
              QStringLiteral(
                  "INSERT INTO ORBIS_FIN.RECEBIMENTO_FATURA (SEQUENCIAL_RECEBIMENTO_FATURA, "
                  "SEQUENCIAL_TITULO_RECEBER, CODIGO_TIPO_BAIXA, DATA, DATA_BASE, VALOR_BRUTO, "
                  "VALOR_LIQUIDO, "
                  "ACRESCIMO1, ACRESCIMO2, DESCONTO1, DESCONTO2, CONTA_ACRESCIMO1, CONTA_ACRESCIMO2, "
                  "CONTA_DESCONTO1, CONTA_DESCONTO2) VALUES (:ID, :TITULO, :TIPO_BAIXA, :DATA, :DATA, "
                  ":BRUTO, "
                  ":LIQUIDO, :ACRESCIMO, 0, :DESCONTO, 0, :CONTA_ACRESCIMO, NULL, :CONTA_DESCONTO, NULL)")),
          movimento(c, QStringLiteral(
                           "INSERT INTO ORBIS_FIN.MOVIMENTO_BANCARIO (SEQUENCIAL_MOVIMENTO_BANCARIO, "
                           "ORIGEM, CODIGO_HISTORICO, VALOR, SEQUENCIAL_CONTA_CORRENTE, DATA, DOCUMENTO, "
                           "CODIGO_ESPECIE_MOVIMENTO, CODIGO_EMPRESA) VALUES (:ID, 'R', :HISTORICO, "
                           ":VALOR, :CONTA, :DATA, :DOCUMENTO, :ESPECIE, :EMPRESA)")),
          recebimento(
              c, QStringLiteral(
                     "INSERT INTO ORBIS_FIN.RECEBIMENTO_TITULO (ID_RECEBIMENTO_TITULO, "
                     "SEQUENCIAL_TITULO_RECEBER, SEQUENCIAL_MOVIMENTO_BANCARIO, CODIGO_TIPO_BAIXA, DATA, "
                     "VALOR_BRUTO, VALOR_LIQUIDO, ACRESCIMO1, CONTA_ACRESCIMO1, DESCONTO1, CONTA_DESCONTO1, "
                     "USUARIO) VALUES (:ID, :TITULO, :MOVIMENTO, :TIPO_BAIXA, :DATA, :BRUTO, :LIQUIDO, "
                     ":ACRESCIMO, :CONTA_ACRESCIMO, :DESCONTO, :CONTA_DESCONTO, :USUARIO)")),
          abatimento(c, QStringLiteral("INSERT INTO ORBIS_FIN.RELAC_ABATIMENTO_COBRANCA "
                                       "(ID_RELAC_ABATIMENTO_COBRANCA, SEQUENCIAL_INSTRUCAO_RECEBER, "
                                       "ID_RECEBIMENTO_TITULO) VALUES (:ID, :INSTRUCAO, :RECEBIMENTO)")) {}

    Query existe, titulo, instrucao, fatura, movimento, recebimento, abatimento;
};

LiquidacaoRetorno::LiquidacaoRetorno(Connection &connection)
    : c_(connection), q_(std::make_unique<Comandos>(connection)),
      chavesInstrucao_(connection, QStringLiteral("ORBIS_FIN.SQ_INSTRUCAO_TITULO")),
      chavesMovimento_(connection, QStringLiteral("ORBIS_FIN.SQ_MOVIMENTO_BANCARIO")),
      chavesRecebimento_(connection, QStringLiteral("ORBIS_FIN.SQ_RECEB_TITULO")),
      chavesFatura_(connection, QStringLiteral("ORBIS_FIN.SQ_RECEBIMENTO_FATURA"), 16),
      chavesAbatimento_(connection, QStringLiteral("ORBIS_FIN.SQ_RELAC_ABATIMENTO_COBRANCA"), 16) {
    savepoints_ = c_.dialect().failedStatementAbortsTransaction();
    Query q(c_,
            QStringLiteral("SELECT %1 AS HOJE, %2 AS USUARIO, %3 AS USUARIO_ID")
                .arg(c_.dialect().currentDate(), c_.dialect().currentUser(), c_.dialect().currentUserId()));
    q.Open();
    hoje_ = VarToDateTime(q.Fields(0).Value()).date();
    usuario_ = q.Fields(1).AsString().trimmed();
    usuarioId_ = q.Fields(2).AsFloat();
}

LiquidacaoRetorno::~LiquidacaoRetorno() = default;

LiquidacaoRetorno::Titulo LiquidacaoRetorno::LeTitulo(double titulo) {
    Query &q = q_->existe;
    q.Close();
    q.ParamByName(QStringLiteral("TITULO")).setAsFloat(titulo);
    q.Open();
    Titulo t;
    if (!q.IsEmpty()) {
        t.existe = true;
        t.baixado = q.Fields(0).IsNull() ? 0 : 1;
        t.bordero = VarToFloat(q.Fields(1).Value());
        t.retornadoCarteira = VarToFloat(q.Fields(2).Value());
    }
    q.Close();
    return t;
}

void LiquidacaoRetorno::iniciaLinha() {
    if (!savepoints_) return;
    c_.execute(savepointAberto_ ? QStringLiteral("RELEASE SAVEPOINT LINHA_RETORNO; SAVEPOINT LINHA_RETORNO")
                                : QStringLiteral("SAVEPOINT LINHA_RETORNO"));
    savepointAberto_ = true;
}

void LiquidacaoRetorno::desfazLinha() {
    if (savepointAberto_) c_.execute(QStringLiteral("ROLLBACK TO SAVEPOINT LINHA_RETORNO"));
}

void LiquidacaoRetorno::encerra() {
    if (savepointAberto_) c_.execute(QStringLiteral("RELEASE SAVEPOINT LINHA_RETORNO"));
    savepointAberto_ = false;
}

void LiquidacaoRetorno::executa(ParametrosLiquidacao &p) {
    Comandos &q = *q_;
    const QVariant titulo = p.SEQUENCIAL_TITULO_RECEBER;
    const auto bind = [&titulo](Query &s) { s.ParamByName(QStringLiteral("TITULO")).setValue(titulo); };

    // A line without a title of the database would record instructions and receipts of nobody.
    if (!p.TITULO_EXISTE &&
        (p.INSERE_INSTRUCAO == 1 ||
         (p.BAIXADO == 0 && (p.INSERE_RECEBIMENTO == 1 || p.INSERE_RECEBIMENTO_FATURA == 1))))
        throw Error(QStringLiteral(" Título não encontrado no banco de dados (nosso número %1).")
                        .arg(VarToStr(p.NOSSO_NUMERO).trimmed()));
    if (p.INSERE_INSTRUCAO == 1 && VarIsNull(nuloSeZero(p.INSTRUCAO_RETORNADA)))
        throw Error(QStringLiteral(" Ocorrência sem instrução de cobrança cadastrada para o banco."));
    // A payment books money: an amount above zero, into an account of the database.
    if (p.BAIXADO == 0 && (p.INSERE_RECEBIMENTO == 1 || p.INSERE_RECEBIMENTO_FATURA == 1)) {
        if (RoundCents(p.VALOR_PAGO) <= 0)
            throw Error(
                QStringLiteral(" Ocorrência de liquidação com valor pago %1: recebimento de valor zero "
                               "ou negativo não é lançado.")
                    .arg(QString::number(RoundCents(p.VALOR_PAGO), 'f', 2)));
        if (p.INSERE_RECEBIMENTO_FATURA != 1 && VarToFloat(p.SEQUENCIAL_CONTA_CORRENTE) <= 0)
            throw Error(
                QStringLiteral(" Conta corrente não encontrada: o movimento bancário não é lançado."));
    }

    // The title's numbers and collection flag (a settled title is never written: nothing of it
    // would change, and the database refuses to).
    if (p.TITULO_EXISTE && p.BAIXADO == 0) {
        bind(q.titulo);
        q.titulo.ParamByName(QStringLiteral("ATUALIZA")).setAsInteger(p.ATUALIZA_NOSSO_NUMERO);
        q.titulo.ParamByName(QStringLiteral("NOSSO_NUMERO")).setValue(p.NOSSO_NUMERO);
        q.titulo.ParamByName(QStringLiteral("BAIXADO")).setAsInteger(p.BAIXADO);
        q.titulo.ParamByName(QStringLiteral("NUMERO")).setValue(p.NOSSO_NUMERO_BCOCORRESPONDENTE);
        q.titulo.ParamByName(QStringLiteral("CARTEIRA")).setValue(p.CARTEIRA_RETORNO_BANCO);
        q.titulo.ParamByName(QStringLiteral("IDENTIFICADOR")).setValue(p.IDENTIFICADOR_TITULO_BANCO);
        q.titulo.ParamByName(QStringLiteral("RETORNA")).setValue(p.RETORNA_TIT_CARTEIRA_COBRANCA);
        q.titulo.ParamByName(QStringLiteral("USUARIO")).setAsString(usuario_);
        q.titulo.ExecSQL();
    }
    // The instruction the bank's occurrence stands for.
    const auto insereInstrucao = [&](const QVariant &codigo, const QString &complemento, const QString &obs) {
        const double id = chavesInstrucao_.next();
        bind(q.instrucao);
        q.instrucao.ParamByName(QStringLiteral("ID")).setAsFloat(id);
        q.instrucao.ParamByName(QStringLiteral("INSTRUCAO")).setValue(codigo);
        q.instrucao.ParamByName(QStringLiteral("RETORNO")).setAsFloat(p.SEQUENCIAL_RETORNO);
        q.instrucao.ParamByName(QStringLiteral("USUARIO")).setValue(usuarioId_);
        q.instrucao.ParamByName(QStringLiteral("COMPLEMENTO")).setAsString(complemento);
        q.instrucao.ParamByName(QStringLiteral("OBSERVACAO"))
            .setValue(obs.isNull() ? QVariant() : QVariant(obs.left(1024)));
        q.instrucao.ExecSQL();
        return id;
    };
    if (p.INSERE_INSTRUCAO == 1)
        insereInstrucao(p.INSTRUCAO_RETORNADA,
                        p.COMPLEMENTO.isEmpty() ? QStringLiteral("-") : p.COMPLEMENTO.left(100),
                        p.OBS_INSTRUCAO);
    // Dates.
    p.DATA_OPERACAO = dataValida(p.DATA_OPERACAO);
    p.DATA_CREDITO = dataValida(p.DATA_CREDITO);
    if (VarIsNull(p.DATA_OPERACAO) && VarIsNull(p.DATA_CREDITO))
        p.DATA_CREDITO = QDateTime(hoje_, QTime(0, 0));
    if (p.BAIXADO != 0) return;

    // The settlement.
    const bool abatimentoOuParcial = p.LIQUIDACAO_PARCIAL == 1 || p.INSERE_INSTRUCAO_ABATIMENTO == 1;
    const double desconto = RoundCents(p.VALOR_DESCONTO);
    const double pago = RoundCents(p.VALOR_PAGO);
    const double bruto = desconto > 0 && abatimentoOuParcial ? pago : RoundCents(p.VALOR_BRUTO);
    const double acrescimo = RoundCents(p.VALOR_ACRESCIMO);
    const QVariant dataBaixa = VarIsNull(p.DATA_OPERACAO) ? p.DATA_CREDITO : p.DATA_OPERACAO;
    const QVariant contaAcrescimo = acrescimo == 0 ? QVariant() : p.CONTA_ACRESCIMO1;
    const QVariant contaDesconto = abatimentoOuParcial || desconto <= 0 ? QVariant() : p.CONTA_DESCONTO1;
    const double descontoRecebido = abatimentoOuParcial ? 0 : desconto;
    QVariant recebimentoTitulo; // this line's title receipt, for the rebate link
    const auto valores = [&](Query &s) {
        bind(s);
        s.ParamByName(QStringLiteral("TIPO_BAIXA")).setValue(p.CODIGO_TIPO_BAIXA);
        s.ParamByName(QStringLiteral("DATA")).setValue(dataBaixa);
        s.ParamByName(QStringLiteral("BRUTO")).setAsFloat(bruto);
        s.ParamByName(QStringLiteral("LIQUIDO")).setAsFloat(pago);
        s.ParamByName(QStringLiteral("ACRESCIMO")).setAsFloat(acrescimo);
        s.ParamByName(QStringLiteral("CONTA_ACRESCIMO")).setValue(contaAcrescimo);
        s.ParamByName(QStringLiteral("DESCONTO")).setAsFloat(descontoRecebido);
        s.ParamByName(QStringLiteral("CONTA_DESCONTO")).setValue(contaDesconto);
    };
    if (p.INSERE_RECEBIMENTO_FATURA == 1) {
        valores(q.fatura);
        q.fatura.ParamByName(QStringLiteral("ID")).setAsFloat(chavesFatura_.next());
        q.fatura.ExecSQL();
    } else if (p.INSERE_RECEBIMENTO == 1) {
        const double movimento = chavesMovimento_.next();
        q.movimento.ParamByName(QStringLiteral("ID")).setAsFloat(movimento);
        q.movimento.ParamByName(QStringLiteral("HISTORICO")).setValue(p.CODIGO_HISTORICO);
        q.movimento.ParamByName(QStringLiteral("VALOR")).setAsFloat(pago);
        q.movimento.ParamByName(QStringLiteral("CONTA")).setValue(p.SEQUENCIAL_CONTA_CORRENTE);
        q.movimento.ParamByName(QStringLiteral("DATA"))
            .setValue(VarIsNull(p.DATA_CREDITO) ? p.DATA_OPERACAO : p.DATA_CREDITO);
        q.movimento.ParamByName(QStringLiteral("DOCUMENTO")).setValue(p.NUMERO_TITULO);
        q.movimento.ParamByName(QStringLiteral("ESPECIE")).setValue(p.CODIGO_ESPECIE_MOVIMENTO);
        q.movimento.ParamByName(QStringLiteral("EMPRESA")).setValue(p.CODIGO_EMPRESA);
        q.movimento.ExecSQL();

        recebimentoTitulo = chavesRecebimento_.next();
        valores(q.recebimento);
        q.recebimento.ParamByName(QStringLiteral("ID")).setValue(recebimentoTitulo);
        q.recebimento.ParamByName(QStringLiteral("MOVIMENTO")).setAsFloat(movimento);
        q.recebimento.ParamByName(QStringLiteral("USUARIO")).setAsString(usuario_);
        q.recebimento.ExecSQL();
    }
    if (p.INSERE_INSTRUCAO_ABATIMENTO == 1 && desconto > 0) {
        const double instrucao =
            insereInstrucao(p.INSTRUCAO_ABATIMENTO_COBRANCA, FloatToStr(desconto).left(100), QString());
        q.abatimento.ParamByName(QStringLiteral("ID")).setAsFloat(chavesAbatimento_.next());
        q.abatimento.ParamByName(QStringLiteral("INSTRUCAO")).setAsFloat(instrucao);
        q.abatimento.ParamByName(QStringLiteral("RECEBIMENTO")).setValue(recebimentoTitulo);
        q.abatimento.ExecSQL();
    }
}

} // namespace returns
