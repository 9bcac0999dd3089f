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
          nossoNumero(
              c, QStringLiteral("UPDATE ORBIS_FIN.TITULO_RECEBER SET NUMERO_TITULO_BANCO = :NOSSO_NUMERO "
                                "WHERE SEQUENCIAL_TITULO_RECEBER = :TITULO "
                                "AND (NUMERO_TITULO_BANCO IS NULL OR NUMERO_TITULO_BANCO = '.') "
                                "AND DATA_BAIXA IS NULL")),
          // The comparisons keep the database's rules for Null: with no stored correspondent
          // number, only a different stored wallet lets the update through.
          correspondente(
              c,
              QStringLiteral("UPDATE ORBIS_FIN.TITULO_RECEBER SET NOSSO_NUMERO_BCOCORRESPONDENTE = :NUMERO, "
                             "CARTEIRA_RETORNO_BANCO = :CARTEIRA WHERE SEQUENCIAL_TITULO_RECEBER = :TITULO "
                             "AND NOSSO_NUMERO_BCOCORRESPONDENTE IS NULL AND DATA_BAIXA IS NULL "
                             "AND (NOSSO_NUMERO_BCOCORRESPONDENTE <> :NUMERO OR CARTEIRA_RETORNO_BANCO <> "
                             ":CARTEIRA)")),
          identificador(c, QStringLiteral("UPDATE ORBIS_FIN.TITULO_RECEBER SET IDENTIFICADOR_TITULO_BANCO = "
                                          ":IDENTIFICADOR WHERE SEQUENCIAL_TITULO_RECEBER = :TITULO "
                                          "AND IDENTIFICADOR_TITULO_BANCO IS NULL")),
          carteira(c, QStringLiteral("UPDATE ORBIS_FIN.TITULO_RECEBER SET RETORNADO_CARTEIRA_COBRANCA = "
                                     "COALESCE(CAST(:RETORNA AS INTEGER), RETORNADO_CARTEIRA_COBRANCA), "
                                     "USUARIO_RETORNO_CARTEIRA = :USUARIO, DATA_RETORNO_CARTEIRA = %1 "
                                     "WHERE SEQUENCIAL_TITULO_RECEBER = :TITULO")
                          .arg(c.dialect().currentTimestamp())),
          situacao(c,
                   QStringLiteral("UPDATE ORBIS_FIN.ARQUIVO_RETORNO SET SITUACAO = :SITUACAO, PROCESSADO = 1 "
                                  "WHERE SEQUENCIAL_RETORNO = :RETORNO AND SEQUENCIAL_TITULO_RECEBER = "
                                  ":TITULO")),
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

    Query existe, nossoNumero, correspondente, identificador, carteira, situacao, instrucao, fatura,
        movimento, recebimento, abatimento;
};

LiquidacaoRetorno::LiquidacaoRetorno(Connection &connection)
    : c_(connection), q_(std::make_unique<Comandos>(connection)) {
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
        t.baixado = q.Fields(0).IsNull() ? 0 : 1;
        t.bordero = VarToFloat(q.Fields(1).Value());
        t.retornadoCarteira = VarToFloat(q.Fields(2).Value());
    }
    q.Close();
    return t;
}

void LiquidacaoRetorno::executa(ParametrosLiquidacao &p) {
    Comandos &q = *q_;
    const QVariant titulo = p.SEQUENCIAL_TITULO_RECEBER;
    const auto bind = [&titulo](Query &s) { s.ParamByName(QStringLiteral("TITULO")).setValue(titulo); };

    // A line without a title of the database would record instructions and receipts of nobody.
    q.existe.Close();
    bind(q.existe);
    q.existe.Open();
    const bool tituloExiste = !q.existe.IsEmpty();
    q.existe.Close();
    if (!tituloExiste && (p.INSERE_INSTRUCAO == 1 || (p.BAIXADO == 0 && (p.INSERE_RECEBIMENTO == 1 ||
                                                                         p.INSERE_RECEBIMENTO_FATURA == 1))))
        throw Error(QStringLiteral(" Título não encontrado no banco de dados."));
    if (p.INSERE_INSTRUCAO == 1 && VarIsNull(nuloSeZero(p.INSTRUCAO_RETORNADA)))
        throw Error(QStringLiteral(" Ocorrência sem instrução de cobrança cadastrada para o banco."));

    // The bank's own number, while the title has none.
    if (p.ATUALIZA_NOSSO_NUMERO == 1) {
        bind(q.nossoNumero);
        q.nossoNumero.ParamByName(QStringLiteral("NOSSO_NUMERO")).setValue(p.NOSSO_NUMERO);
        q.nossoNumero.ExecSQL();
    }
    // The correspondent's number and wallet, the bank's identifier, the collection flag.
    if (p.BAIXADO == 0) {
        bind(q.correspondente);
        q.correspondente.ParamByName(QStringLiteral("NUMERO")).setValue(p.NOSSO_NUMERO_BCOCORRESPONDENTE);
        q.correspondente.ParamByName(QStringLiteral("CARTEIRA")).setValue(p.CARTEIRA_RETORNO_BANCO);
        q.correspondente.ExecSQL();
        if (!VarIsNull(p.IDENTIFICADOR_TITULO_BANCO)) {
            bind(q.identificador);
            q.identificador.ParamByName(QStringLiteral("IDENTIFICADOR"))
                .setValue(p.IDENTIFICADOR_TITULO_BANCO);
            q.identificador.ExecSQL();
        }
        bind(q.carteira);
        q.carteira.ParamByName(QStringLiteral("RETORNA")).setValue(p.RETORNA_TIT_CARTEIRA_COBRANCA);
        q.carteira.ParamByName(QStringLiteral("USUARIO")).setAsString(usuario_);
        q.carteira.ExecSQL();
    }
    // Every line of this return with this title.
    bind(q.situacao);
    q.situacao.ParamByName(QStringLiteral("SITUACAO")).setAsString(p.SITUACAO);
    q.situacao.ParamByName(QStringLiteral("RETORNO")).setAsFloat(p.SEQUENCIAL_RETORNO);
    q.situacao.ExecSQL();
    // The instruction the bank's occurrence stands for.
    const auto insereInstrucao = [&](const QVariant &codigo, const QString &complemento, const QString &obs) {
        const double id = c_.nextValue(QStringLiteral("ORBIS_FIN.SQ_INSTRUCAO_TITULO"));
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
        q.fatura.ParamByName(QStringLiteral("ID"))
            .setAsFloat(c_.nextValue(QStringLiteral("ORBIS_FIN.SQ_RECEBIMENTO_FATURA")));
        q.fatura.ExecSQL();
    } else if (p.INSERE_RECEBIMENTO == 1) {
        const double movimento = c_.nextValue(QStringLiteral("ORBIS_FIN.SQ_MOVIMENTO_BANCARIO"));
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

        recebimentoTitulo = c_.nextValue(QStringLiteral("ORBIS_FIN.SQ_RECEB_TITULO"));
        valores(q.recebimento);
        q.recebimento.ParamByName(QStringLiteral("ID")).setValue(recebimentoTitulo);
        q.recebimento.ParamByName(QStringLiteral("MOVIMENTO")).setAsFloat(movimento);
        q.recebimento.ParamByName(QStringLiteral("USUARIO")).setAsString(usuario_);
        q.recebimento.ExecSQL();
    }
    if (p.INSERE_INSTRUCAO_ABATIMENTO == 1 && desconto > 0) {
        const double instrucao =
            insereInstrucao(p.INSTRUCAO_ABATIMENTO_COBRANCA, FloatToStr(desconto).left(100), QString());
        q.abatimento.ParamByName(QStringLiteral("ID"))
            .setAsFloat(c_.nextValue(QStringLiteral("ORBIS_FIN.SQ_RELAC_ABATIMENTO_COBRANCA")));
        q.abatimento.ParamByName(QStringLiteral("INSTRUCAO")).setAsFloat(instrucao);
        q.abatimento.ParamByName(QStringLiteral("RECEBIMENTO")).setValue(recebimentoTitulo);
        q.abatimento.ExecSQL();
    }
}

} // namespace returns
