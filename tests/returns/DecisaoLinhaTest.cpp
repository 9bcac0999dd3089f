// What processing does with one line, decided from typed values alone: one row per outcome (and
// per rule that leads to it), each varying one thing of a paid line on an open title.

#include "returns/DecisaoLinha.h"

#include <gtest/gtest.h>

#include <functional>

using namespace returns;

namespace {

// A payment in full of an open title, by a bank file, with an instruction whose complement is text.
LinhaADecidir pagamento() {
    // Every case starts from this line: paid equals the title value (100), the line moves money,
    // an instruction is recorded with code 6, and no surcharge, discount or complement rule is
    // set, so the untouched baseline settles. Each case changes only what its lambda sets, so a
    // change of outcome comes from that one change.
    LinhaADecidir l;
    l.titulo = 900001;
    l.movimenta = true;
    l.executaInstrucao = 1;
    l.valorTitulo = 100;
    l.valorPago = 100;
    l.instrucao = 6;
    return l;
}

// Expected outcome of one case. The defaults mean nothing is inserted, which fits the ignored and
// set-aside rows, whose counters the loop never reads.
struct Esperado {
    Destino destino;
    const char *motivo = "";
    // Order matters: the brace rows list receipt, instruction, rebate instruction, partial,
    // settled, so {Destino::Liquidada, "", 1, 1, 0, 0, 1} reads as receipt and instruction
    // inserted and the title settled.
    int recebimento = 0, instrucao = 0, abatimento = 0, parcial = 0, liquidado = 0;
    // Compared with pagamentoNaoLancado; only the case of a title settled before by a bank file
    // sets it true.
    bool naoLancado = false;
};

} // namespace

TEST(DecisaoLinha, everyOutcomeOfALine) {
    const struct {
        const char *name;
        // Mutates a fresh copy of the baseline line before it is decided.
        std::function<void(LinhaADecidir &)> varia;
        Esperado esperado;
    } cases[] = {
        {"settled", [](LinhaADecidir &) {}, {Destino::Liquidada, "", 1, 1, 0, 0, 1}},
        {"settled with a surcharge the company takes",
         [](LinhaADecidir &l) {
             // 105 paid = 100 title + 5 surcharge; with no surcharge type set, the surcharge does
             // not block.
             l.valorAcrescimo = 5;
             l.valorPago = 105;
         },
         {Destino::Liquidada, "", 1, 1, 0, 0, 1}},
        {"settled with a surcharge after the due date, refused only before it",
         [](LinhaADecidir &l) {
             // "N" refuses a surcharge only while the title is not overdue; the next row drops
             // vencido and gets blocked.
             l.tipoAcrescimo = QStringLiteral("N");
             l.valorAcrescimo = 5;
             l.vencido = true;
         },
         {Destino::Liquidada, "", 1, 1, 0, 0, 1}},
        {"blocked: surcharge before the due date",
         [](LinhaADecidir &l) {
             l.tipoAcrescimo = QStringLiteral("N");
             l.valorAcrescimo = 5;
         },
         {Destino::Bloqueada, "Titulo com acréscimo"}},
        {"blocked: any surcharge",
         [](LinhaADecidir &l) {
             // "T" blocks whenever there is a surcharge, even on an overdue title.
             l.tipoAcrescimo = QStringLiteral("T");
             l.valorAcrescimo = 5;
             l.vencido = true;
         },
         {Destino::Bloqueada, "Titulo com acréscimo"}},
        {"settled with a discount the company takes",
         [](LinhaADecidir &l) {
             l.valorPago = 90;
             l.valorDesconto = 10;
         },
         {Destino::Liquidada, "", 1, 1, 0, 0, 1}},
        {"discount as a rebate instruction",
         [](LinhaADecidir &l) {
             l.tipoDesconto = QStringLiteral("I");
             l.valorPago = 90;
             l.valorDesconto = 10;
         },
         {Destino::Liquidada, "", 1, 1, 1, 0, 1}},
        {"blocked: underpaid, the company refuses discounts",
         [](LinhaADecidir &l) {
             // A lowercase "n" still blocks a 10 shortfall (100 owed, 90 paid).
             l.tipoDesconto = QStringLiteral("n");
             l.valorPago = 90;
         },
         {Destino::Bloqueada, "Titulo com desconto"}},
        {"not blocked by a difference below a cent",
         [](LinhaADecidir &l) {
             l.tipoDesconto = QStringLiteral("N");
             // 100.004 owed against 100 paid leaves 0.004, under a cent, so the "N" rule does not
             // apply and the title settles.
             l.valorTitulo = 100.004;
         },
         {Destino::Liquidada, "", 1, 1, 0, 0, 1}},
        {"partial settlement",
         [](LinhaADecidir &l) {
             // "P" turns the 10 shortfall into a partial settlement: partial 1, settled 0.
             l.tipoDesconto = QStringLiteral("P");
             l.valorPago = 90;
             l.valorDesconto = 10;
         },
         {Destino::Parcial, "Liquidação Parcial", 1, 1, 0, 1, 0}},
        {"instruction only: the line moves no money",
         [](LinhaADecidir &l) { l.movimenta = false; },
         {Destino::Instrucao, "", 0, 1}},
        {"instruction only, underpaid: the company's rules concern money",
         [](LinhaADecidir &l) {
             // Even nothing paid under "N" is not blocked: the line moves no money, so it only
             // records the instruction and no receipt.
             l.movimenta = false;
             l.tipoDesconto = QStringLiteral("N");
             l.valorPago = 0;
         },
         {Destino::Instrucao, "", 0, 1}},
        {"a title settled before: not booked again, and said",
         [](LinhaADecidir &l) { l.baixado = true; },
         {Destino::Liquidada, "", 1, 1, 0, 0, 0, true}},
        {"a title settled before, by the web service: its repeated amount is no payment",
         [](LinhaADecidir &l) {
             // Together with the previous row: only a repeat through the web service leaves
             // pagamentoNaoLancado false.
             l.baixado = true;
             l.servico = true;
         },
         {Destino::Liquidada, "", 1, 1, 0, 0, 0, false}},
        {"rejected: a date complement that is no date",
         [](LinhaADecidir &l) {
             l.tipoComplemento = QStringLiteral("D");
             // February has no 31st, so the complement fails the date check; the counters stay as
             // for a settlement and erro is filled, checked at the loop's end.
             l.complemento = QStringLiteral("31/02/2030");
         },
         {Destino::Rejeitada, "", 1, 1, 0, 0, 1}},
        {"rejected: a number complement that is no number",
         [](LinhaADecidir &l) {
             l.tipoComplemento = QStringLiteral("N");
             l.complemento = QStringLiteral("doze");
         },
         {Destino::Rejeitada, "", 1, 1, 0, 0, 1}},
        {"a date complement that is a date",
         [](LinhaADecidir &l) {
             l.tipoComplemento = QStringLiteral("D");
             // Surrounding spaces are accepted around a valid date.
             l.complemento = QStringLiteral(" 15/01/2030 ");
         },
         {Destino::Liquidada, "", 1, 1, 0, 0, 1}},
        {"a complement not checked when no instruction is recorded",
         [](LinhaADecidir &l) {
             // With no instruction to execute, neither the complement is checked nor an
             // instruction inserted (instrucao 0).
             l.executaInstrucao = 0;
             l.tipoComplemento = QStringLiteral("N");
             l.complemento = QStringLiteral("doze");
         },
         {Destino::Liquidada, "", 1, 0, 0, 0, 1}},
        {"set aside", [](LinhaADecidir &l) { l.excluida = true; }, {Destino::Excluida, "Linha Ignorada"}},
        {"a web-service line is never set aside",
         [](LinhaADecidir &l) {
             l.servico = true;
             // The web-service flag outranks excluida.
             l.excluida = true;
         },
         {Destino::Liquidada, "", 1, 1, 0, 0, 1}},
        {"a web-service line without a title is left alone",
         [](LinhaADecidir &l) {
             l.servico = true;
             // A web-service line with title 0 ends as Ignorada.
             l.titulo = 0;
         },
         {Destino::Ignorada}},
    };
    for (const auto &c : cases) {
        // Tags any failure below with the case's name.
        SCOPED_TRACE(c.name);
        // A fresh copy per case keeps one case's changes out of the next.
        LinhaADecidir l = pagamento();
        c.varia(l);
        const DecisaoLinha d = decideLinha(l);
        const Esperado &e = c.esperado;
        EXPECT_EQ(d.destino, e.destino);
        // Expected reasons hold accented UTF-8 text, hence fromUtf8.
        EXPECT_EQ(d.motivo, QString::fromUtf8(e.motivo));
        // For ignored and set-aside lines only destination and reason are checked.
        if (d.destino == Destino::Ignorada || d.destino == Destino::Excluida) continue;
        EXPECT_EQ(d.insereRecebimento, e.recebimento);
        EXPECT_EQ(d.insereInstrucao, e.instrucao);
        EXPECT_EQ(d.insereInstrucaoAbatimento, e.abatimento);
        EXPECT_EQ(d.liquidacaoParcial, e.parcial);
        EXPECT_EQ(d.liquidado, e.liquidado);
        EXPECT_EQ(d.pagamentoNaoLancado, e.naoLancado);
        // erro is filled exactly when the line is rejected.
        EXPECT_EQ(d.erro.isEmpty(), d.destino != Destino::Rejeitada);
    }
    // The full rejection text checked once: it names the instruction code 6 from the baseline and
    // ends with a space.
    LinhaADecidir errada = pagamento();
    errada.tipoComplemento = QStringLiteral("N");
    errada.complemento = QStringLiteral("doze");
    EXPECT_EQ(decideLinha(errada).erro,
              QStringLiteral("Erro na Formatação do Tipo do Complemento da Instrução de Código 6! Por favor, "
                             "verifique o Cadastro! "));
}
