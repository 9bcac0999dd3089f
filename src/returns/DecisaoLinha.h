#pragma once
// What processing does with one return line, decided from typed values alone: no database, no
// screen. The processing run reads what the decision needs (the line, the title as it stands in
// the run, the company's collection rules, the kind of complement the line's instruction takes),
// decides, then executes the decision (LiquidacaoRetorno).

#include <QString>

namespace returns {

struct LinhaADecidir {
    bool servico = false;     // a line of the boleto web service (never set aside; no title: left alone)
    double titulo = 0;        // SEQUENCIAL_TITULO_RECEBER (0: not found)
    bool excluida = false;    // set aside by the operator (EXCLUIDO)
    bool movimenta = false;   // the import's settle rule let it move money (EXECUTA_MOV_BANCARIO = 1)
    int executaInstrucao = 0; // EXECUTA_RET_INSTRUCAO
    double valorTitulo = 0, valorPago = 0, valorAcrescimo = 0, valorDesconto = 0;
    bool vencido = false;  // paid after its due date (VENCIDO)
    bool baixado = false;  // the title was settled before this line (an earlier file or line)
    QString tipoDesconto;  // the company's TIPO_DESCONTO_COBRANCA: "N" refuses underpayment, "P"
                           // takes it as a partial settlement, "I" as a rebate instruction
    QString tipoAcrescimo; // the company's TIPO_ACRESCIMO_COBRANCA: "N" refuses a surcharge before
                           // the due date, "T" refuses any
    // The ERP instruction the occurrence stands for, the complement the bank sent for it, and the
    // kind of complement the instruction expects ("D" a date, "N" a number, anything else: text).
    double instrucao = 0;
    QString complemento;
    QString tipoComplemento;
};

enum class Destino {
    Ignorada,  // a web-service line without a title: left for the operator, nothing written
    Excluida,  // set aside: only its log item ("Linha Ignorada")
    Liquidada, // the receipt is recorded (with its surcharge or discount, when any)
    Parcial,   // the receipt is recorded as a partial settlement
    Bloqueada, // the company's rules hold the money back: the instruction only, and the reason
    Instrucao, // no money moves: the instruction the occurrence stands for
    Rejeitada, // the line cannot be processed: the run is undone
};

struct DecisaoLinha {
    Destino destino = Destino::Instrucao;
    QString motivo; // the log item's reason (MOTIVO)
    int insereRecebimento = 0, insereInstrucao = 0, insereInstrucaoAbatimento = 0, liquidacaoParcial = 0;
    int liquidado = 0; // the log item's LIQUIDADO: the line settled the title
    // A payment that reached a title settled before: booked nowhere, so the operator is told.
    bool pagamentoNaoLancado = false;
    QString erro; // Rejeitada: why
};

DecisaoLinha decideLinha(const LinhaADecidir &linha);

} // namespace returns
