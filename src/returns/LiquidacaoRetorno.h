#pragma once
// The settlement of one processed return line (qryProcessaRetorno): the bank's numbers on the
// title, the line situation, the returned instruction, the receipt with its bank movement or the
// invoice receipt, and the rebate instruction. Its statements are prepared once per run and run
// inside the run's transaction; nothing here commits.

#include "platform/Connection.h"
#include "platform/Query.h"

#include <QDate>
#include <QVariant>
#include <memory>

namespace returns {

// Exactly the values of one line: a fresh object per line, so no title, amount or date of an
// earlier line can reach this line's statements.
struct ParametrosLiquidacao {
    int ATUALIZA_NOSSO_NUMERO = 0;
    QVariant NOSSO_NUMERO;
    double SEQUENCIAL_TITULO_RECEBER = 0;
    int BAIXADO = 0; // 1: the title was already settled before this line
    bool TITULO_EXISTE = false;
    QVariant NOSSO_NUMERO_BCOCORRESPONDENTE;
    QVariant CARTEIRA_RETORNO_BANCO;
    QVariant IDENTIFICADOR_TITULO_BANCO;
    // Null: the title keeps the flag it has.
    QVariant RETORNA_TIT_CARTEIRA_COBRANCA;
    QString SITUACAO;
    double SEQUENCIAL_RETORNO = 0;
    int INSERE_INSTRUCAO = 0;
    QVariant INSTRUCAO_RETORNADA;
    QString COMPLEMENTO;
    QString OBS_INSTRUCAO;
    QVariant DATA_OPERACAO; // in and out: dates the bank sent before 1901 come back Null
    QVariant DATA_CREDITO;
    int INSERE_RECEBIMENTO_FATURA = 0;
    QVariant CODIGO_TIPO_BAIXA;
    int LIQUIDACAO_PARCIAL = 0;
    double VALOR_DESCONTO = 0;
    double VALOR_PAGO = 0;
    int INSERE_INSTRUCAO_ABATIMENTO = 0;
    double VALOR_BRUTO = 0;
    double VALOR_ACRESCIMO = 0;
    QVariant CONTA_ACRESCIMO1;
    QVariant CONTA_DESCONTO1;
    int INSERE_RECEBIMENTO = 0;
    QVariant CODIGO_HISTORICO;
    QVariant SEQUENCIAL_CONTA_CORRENTE;
    QVariant NUMERO_TITULO;
    QVariant CODIGO_ESPECIE_MOVIMENTO;
    QVariant CODIGO_EMPRESA;
    QVariant INSTRUCAO_ABATIMENTO_COBRANCA;
};

class LiquidacaoRetorno {
public:
    explicit LiquidacaoRetorno(platform::Connection &connection);
    ~LiquidacaoRetorno();
    LiquidacaoRetorno(const LiquidacaoRetorno &) = delete;
    LiquidacaoRetorno &operator=(const LiquidacaoRetorno &) = delete;

    // What processing reads of the title, inside the run so that an earlier line of the same run
    // counts: settled (the title exists and has a settlement date), its borderô (0: none) and
    // whether it went back to the collection wallet (RETORNADO_CARTEIRA_COBRANCA, Null read as 0).
    struct Titulo {
        bool existe = false;
        int baixado = 0;
        double bordero = 0;
        double retornadoCarteira = 0;
    };
    Titulo LeTitulo(double titulo);
    void executa(ParametrosLiquidacao &p);

    // Where the database spoils a transaction on a failed statement, each line runs under a
    // savepoint so a failing line is undone alone and the lines after it can still be checked
    // (the savepoint of one line is released together with the next one's start). Elsewhere a
    // failed statement undoes only itself, and a run with a failing line is rolled back whole.
    void iniciaLinha();
    void desfazLinha();
    void encerra();

private:
    struct Comandos;
    platform::Connection &c_;
    std::unique_ptr<Comandos> q_;
    platform::KeyBlock chavesInstrucao_, chavesMovimento_, chavesRecebimento_, chavesFatura_,
        chavesAbatimento_;
    bool savepoints_ = false;
    bool savepointAberto_ = false;
    QDate hoje_;
    QString usuario_;
    QVariant usuarioId_;
};

} // namespace returns
