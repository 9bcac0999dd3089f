// The money rules of processing, each pinned on a Bradesco return imported and processed through the
// import and processing services (no screen): which dates the bank movement and the receipt take,
// what the company's discount rule books for a payment of exactly, more or less than the title's
// value, what the log item says, and a run with a rejected line undone wherever that line stands.

#include "ReturnScreens.h"

#include "platform/Values.h"
#include "returns/ImportacaoRetorno.h"
#include "returns/ProcessamentoRetorno.h"

using namespace platform;
using namespace returnstest;

namespace {

// Amounts are compared to the cent.
constexpr double kCentavo = 0.005;

} // namespace

// Fixture for the three tests below. Each test runs its cases one after another on the same
// database, so account and company settings carry over between cases, and each case takes its own
// title from `titulos`. The setup zeroes the discount period on every title, so only a payment
// short of the value can produce a discount.
class RegrasDeLiquidacao : public ReturnScreens {
protected:
    void SetUp() override {
        ReturnScreens::SetUp();
        // Returns before writing to the database when the base fixture has marked the test
        // skipped.
        if (IsSkipped()) return;
        // No discount period on the titles: what is paid short of the value is the only discount.
        exec(QStringLiteral("UPDATE ORBIS_FIN.TITULO_RECEBER SET DESCONTO = 0, DATA_DESCONTO = NULL"));
    }

    // Title numbers are held as doubles and cast to qint64 so the SQL text carries an integer and
    // not a floating-point literal.
    double valor(double titulo) {
        return scalar(QStringLiteral(
                          "SELECT VALOR FROM ORBIS_FIN.TITULO_RECEBER WHERE SEQUENCIAL_TITULO_RECEBER = %1")
                          .arg(qint64(titulo)))
            .toDouble();
    }
    // A detail of the title for amount `pago`, dated "150130", which is the 15/01/2030 occurrence
    // date the date test expects. It differs from `entrada` only in the fourth field (6 against 2)
    // and in the amount.
    Detalhe pagamento(double titulo, double pago) {
        return {contaBradesco, titulo, QString(), 6, QStringLiteral("150130"), pago, 2};
    }
    Detalhe entrada(double titulo) {
        return {contaBradesco, titulo, QString(), 2, QStringLiteral("150130"), 0, 2};
    }

    struct Rodada {
        double retorno = 0;
        returns::ResultadoProcessamento resultado;
    };
    // A new return of the Bradesco account with `detalhes` imported by the import service, then
    // processed by the processing service; `desfecho` is the message that ends the run. The details
    // are credited on `credito` (DDMMYY), or on their occurrence date.
    Rodada importaEProcessa(std::vector<Detalhe> detalhes, const QString &desfecho,
                            const QString &credito = QString()) {
        for (size_t i = 0; i < detalhes.size(); ++i)
            detalhes[i].sequencial = int(i) + 2;
        Dialogos d;
        // The three messages are expected in this order across both services: the import's
        // conclusion, a confirmation answered Yes, then the message that ends processing.
        d.expectMessage(kConcluido).expectMessage(kConfirma, ModalResult::Yes).expectMessage(desfecho);
        returns::PedidoImportacao importacao;
        importacao.banco = 237;
        importacao.empresa = 1;
        importacao.conta = contaBradesco;
        importacao.numeroConta = numeroBradesco;
        // `count` is used here only to read the integer LAYOUT_RETORNO of the account.
        importacao.layout = count(QStringLiteral("SELECT LAYOUT_RETORNO FROM ORBIS_FIN.CONTA_CORRENTE WHERE "
                                                 "SEQUENCIAL_CONTA_CORRENTE = %1")
                                      .arg(qint64(contaBradesco)));
        // The counter gives each return a distinct file name within a test: CB170001.RET, then
        // CB170002.RET, and so on.
        importacao.arquivo =
            arquivo(QStringLiteral("CB17%1.RET").arg(++arquivos, 4, 10, QLatin1Char('0')), detalhes, credito);
        Rodada r;
        const returns::ResultadoImportacao importado =
            returns::ImportacaoRetorno(main(), &d).importa(importacao);
        // The import must conclude with every line recorded. Any lines not recorded are printed
        // one per line when the check fails.
        EXPECT_TRUE(importado.concluida);
        EXPECT_TRUE(importado.naoGravadas.isEmpty()) << importado.naoGravadas.join(u'\n').toStdString();
        r.retorno = importado.retorno;
        r.resultado =
            returns::ProcessamentoRetorno(main(), &d).processa({r.retorno, 237, 1, QStringLiteral("SM")});
        // Fails on any unexpected dialog, and also when an expected message was never shown.
        EXPECT_TRUE(d.failures.isEmpty()) << d.failures.join(u'\n').toStdString();
        EXPECT_TRUE(d.allAnswered());
        return r;
    }

    // `tabela` is pasted into the SQL text, so it must be a bare table name.
    int contaLinhas(const QString &tabela, double titulo) {
        return count(QStringLiteral("SELECT COUNT(*) FROM ORBIS_FIN.%1 WHERE SEQUENCIAL_TITULO_RECEBER = %2")
                         .arg(tabela)
                         .arg(qint64(titulo)));
    }
    // Counts every bank movement, not only this title's. Callers compare a count taken before a
    // run with one taken after.
    int movimentos() { return count(QStringLiteral("SELECT COUNT(*) FROM ORBIS_FIN.MOVIMENTO_BANCARIO")); }
    // A title counts as settled when its DATA_BAIXA is not null.
    bool liquidado(double titulo) {
        return !scalar(QStringLiteral("SELECT DATA_BAIXA FROM ORBIS_FIN.TITULO_RECEBER WHERE "
                                      "SEQUENCIAL_TITULO_RECEBER = %1")
                           .arg(qint64(titulo)))
                    .isNull();
    }
    // Binding the rule as a parameter lets a null QVariant write SQL NULL, which is the "no rule"
    // case.
    void regraDeDesconto(const QVariant &regra) {
        Query q(main(), QStringLiteral("UPDATE ORBIS_FIN.PARAMETROS SET TIPO_DESCONTO_COBRANCA = :R WHERE "
                                       "CODIGO_EMPRESA = 1"));
        q.ParamByName(QStringLiteral("R")).setValue(regra);
        q.ExecSQL();
    }

    // Per-test counter behind the return file names.
    int arquivos = 0;
};
COBRANCA_DATABASE_TEST_SUITE(RegrasDeLiquidacao);

// Under account rule C the bank movement takes the credit date; under O it takes the occurrence
// date. The receipt keeps the occurrence date under both rules, and the log item follows the
// movement's date.
TEST_P(RegrasDeLiquidacao, theBankMovementTakesTheCreditDateAndTheReceiptTheOperationDate) {
    // Occurred on 15/01/2030, credited on 17/01/2030.
    const QDate ocorrencia(2030, 1, 15), credito(2030, 1, 17);
    const struct {
        const char *nome;
        const char *regraDaConta; // RETORNO_DATA_BAIXA_TITULO
        QDate movimento, recebimento, item;
    } casos[] = {
        {"account settling on the credit date", "C", credito, ocorrencia, credito},
        {"account settling on the occurrence date", "O", ocorrencia, ocorrencia, ocorrencia},
    };
    // Guards `titulos[i++]`: each case needs a title of its own.
    ASSERT_GE(titulos.size(), int(std::size(casos)));
    int i = 0;
    for (const auto &c : casos) {
        SCOPED_TRACE(c.nome);
        const double titulo = titulos[i++];
        // The account rule is set before each case and stays in force for the next case.
        exec(QStringLiteral("UPDATE ORBIS_FIN.CONTA_CORRENTE SET RETORNO_DATA_BAIXA_TITULO = '%1' WHERE "
                            "SEQUENCIAL_CONTA_CORRENTE = %2")
                 .arg(QString::fromLatin1(c.regraDaConta))
                 .arg(qint64(contaBradesco)));
        // The title is paid exactly its value and credited on 17/01/2030, so only the dates can
        // differ between the two cases.
        const Rodada r =
            importaEProcessa({pagamento(titulo, valor(titulo))}, concluido(1), QStringLiteral("170130"));
        EXPECT_EQ(r.resultado.resultado, returns::ResultadoProcessamento::Resultado::Sucesso);

        Query q(main(),
                QStringLiteral("SELECT m.DATA, r.DATA FROM ORBIS_FIN.RECEBIMENTO_TITULO r JOIN "
                               "ORBIS_FIN.MOVIMENTO_BANCARIO m ON m.SEQUENCIAL_MOVIMENTO_BANCARIO = "
                               "r.SEQUENCIAL_MOVIMENTO_BANCARIO WHERE r.SEQUENCIAL_TITULO_RECEBER = :T"));
        q.ParamByName(QStringLiteral("T")).setAsFloat(titulo);
        q.Open();
        EXPECT_EQ(q.RecordCount(), 1);
        // Dates are compared as ISO strings. This ignores the time of day and shows a readable
        // date when a check fails.
        const auto dia = [](const QVariant &v) {
            return VarToDateTime(v).date().toString(Qt::ISODate).toStdString();
        };
        EXPECT_EQ(dia(q.Fields(0).Value()), dia(c.movimento));
        EXPECT_EQ(dia(q.Fields(1).Value()), dia(c.recebimento));
        EXPECT_EQ(dia(scalar(QStringLiteral("SELECT DATA_LIQUIDACAO FROM ORBIS_FIN.LOG_RETORNO_ITEM WHERE "
                                            "SEQUENCIAL_TITULO_RECEBER = %1")
                                 .arg(qint64(titulo)))),
                  dia(c.item));
    }
}

TEST_P(RegrasDeLiquidacao, whatThePaymentBooksUnderTheCompanysDiscountRule) {
    const struct {
        const char *nome;
        const char *regra;  // TIPO_DESCONTO_COBRANCA; null: no rule
        double diferenca;   // paid minus the title's value
        int recebimentos;   // receipts, each with its bank movement of the amount paid
        double bruto;       // the receipt's gross value minus the title's value
        double desconto;    // DESCONTO1
        double acrescimo;   // ACRESCIMO1
        int itemLiquidado;  // the log item's LIQUIDADO
        const char *motivo; // the log item's MOTIVO
        bool quitado;       // the title is settled
    } casos[] = {
        {"rule N, paid exactly the value: booked", "N", 0, 1, 0, 0, 0, 1, "", true},
        {"rule N, paid a cent less: held back", "N", -0.01, 0, 0, 0, 0, 0, "Titulo com desconto", false},
        {"paid late with interest: gross is the value, the interest a surcharge", "I", 12.34, 1, 0, 0, 12.34,
         1, "", true},
        {"rule P, paid in full: settled, not partial", "P", 0, 1, 0, 0, 0, 1, "", true},
        {"rule P, paid less: a partial receipt of what was paid", "P", -10, 1, -10, 0, 0, 0,
         "Liquidação Parcial", false},
        {"no rule, paid less: gross is the value, the difference a discount", nullptr, -10, 1, 0, 10, 0, 1,
         "", true},
    };
    // Each of the six cases needs its own title, since a settled title cannot be paid again in a
    // later case.
    ASSERT_GE(titulos.size(), int(std::size(casos)));
    int i = 0;
    for (const auto &c : casos) {
        SCOPED_TRACE(c.nome);
        const double titulo = titulos[i++];
        // Rounds the amount paid to whole cents. For example, 100.00 minus 0.01 gives exactly
        // 99.99.
        const double v = valor(titulo), pago = RoundCents(v + c.diferenca);
        regraDeDesconto(c.regra ? QVariant(QString::fromLatin1(c.regra)) : QVariant());
        // Taken before the run because earlier cases leave their own movements behind.
        const int movimentosAntes = movimentos();
        importaEProcessa({pagamento(titulo, pago)}, concluido(1));

        Query q(main(), QStringLiteral(
                            "SELECT r.VALOR_BRUTO, r.VALOR_LIQUIDO, r.DESCONTO1, r.ACRESCIMO1, m.VALOR FROM "
                            "ORBIS_FIN.RECEBIMENTO_TITULO r JOIN ORBIS_FIN.MOVIMENTO_BANCARIO m ON "
                            "m.SEQUENCIAL_MOVIMENTO_BANCARIO = r.SEQUENCIAL_MOVIMENTO_BANCARIO "
                            "WHERE r.SEQUENCIAL_TITULO_RECEBER = :T"));
        q.ParamByName(QStringLiteral("T")).setAsFloat(titulo);
        q.Open();
        // A payment held back books no receipt and no movement. Every other case books one of
        // each.
        EXPECT_EQ(q.RecordCount(), c.recebimentos);
        EXPECT_EQ(movimentos() - movimentosAntes, c.recebimentos);
        // Fields are read only when one receipt was both expected and found, so an empty result is
        // never read.
        if (c.recebimentos == 1 && q.RecordCount() == 1) {
            EXPECT_NEAR(q.Fields(0).AsFloat(), v + c.bruto, kCentavo);
            EXPECT_NEAR(q.Fields(1).AsFloat(), pago, kCentavo);
            EXPECT_NEAR(q.Fields(2).AsFloat(), c.desconto, kCentavo);
            EXPECT_NEAR(q.Fields(3).AsFloat(), c.acrescimo, kCentavo);
            EXPECT_NEAR(q.Fields(4).AsFloat(), pago, kCentavo);
            // What the receipt says adds up to what came in.
            EXPECT_NEAR(q.Fields(0).AsFloat() - q.Fields(2).AsFloat() + q.Fields(3).AsFloat(), pago,
                        kCentavo);
        }
        // Every case books on the title itself and never on an invoice.
        EXPECT_EQ(contaLinhas(QStringLiteral("RECEBIMENTO_FATURA"), titulo), 0);
        EXPECT_EQ(liquidado(titulo), c.quitado);

        Query item(main(), QStringLiteral("SELECT LIQUIDADO, MOTIVO FROM ORBIS_FIN.LOG_RETORNO_ITEM WHERE "
                                          "SEQUENCIAL_TITULO_RECEBER = :T"));
        item.ParamByName(QStringLiteral("T")).setAsFloat(titulo);
        item.Open();
        EXPECT_EQ(item.RecordCount(), 1);
        EXPECT_EQ(item.Fields(0).AsInteger(), c.itemLiquidado);
        // The motive is compared trimmed, so a blank field matches the empty expected motive.
        EXPECT_EQ(item.Fields(1).AsString().trimmed().toStdString(), c.motivo);
    }
}

TEST_P(RegrasDeLiquidacao, aRejectedLineUndoesEveryWriteOfTheRunWhereverItStands) {
    // A payment of a title the database does not have is rejected; the other lines settle a title
    // and confirm another's entry.
    constexpr double kTituloAusente = 987654321;
    // The test needs one title to settle and another whose entry is confirmed.
    ASSERT_GE(titulos.size(), 2);
    const double pago = titulos[0], registrado = titulos[1];
    // Snapshots six columns of a title as one string, writing nulls as "<null>", so the comparison
    // catches a null turned into a value as well as a changed value.
    const auto retrato = [&](double titulo) {
        Query q(main(), QStringLiteral("SELECT DATA_BAIXA, NUMERO_TITULO_BANCO, CARTEIRA_RETORNO_BANCO, "
                                       "RETORNADO_CARTEIRA_COBRANCA, USUARIO_RETORNO_CARTEIRA, "
                                       "DATA_RETORNO_CARTEIRA FROM ORBIS_FIN.TITULO_RECEBER WHERE "
                                       "SEQUENCIAL_TITULO_RECEBER = :T"));
        q.ParamByName(QStringLiteral("T")).setAsFloat(titulo);
        q.Open();
        QStringList out;
        for (int i = 0; i < q.FieldCount(); ++i)
            out << (q.Fields(i).IsNull() ? QStringLiteral("<null>") : q.Fields(i).AsString());
        return out.join(QStringLiteral(" | ")).toStdString();
    };
    // Both snapshots are taken once, before either case runs. The second case is therefore also
    // checked against the original state, which holds only if the first case left nothing behind.
    const std::string antesPago = retrato(pago), antesRegistrado = retrato(registrado);

    const struct {
        const char *nome;
        std::vector<Detalhe> detalhes;
        // The rejected line's number is its position among the details plus 2.
        int linhaRejeitada;
    } casos[] = {
        {"rejected line first",
         {pagamento(kTituloAusente, 100), pagamento(pago, valor(pago)), entrada(registrado)},
         2},
        {"rejected line last",
         {pagamento(pago, valor(pago)), entrada(registrado), pagamento(kTituloAusente, 100)},
         4},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.nome);
        // A run with a rejection ends with the inconsistencies message and not with the conclusion
        // message.
        const Rodada r = importaEProcessa(c.detalhes, inconsistencias(1));
        EXPECT_EQ(r.resultado.resultado, returns::ResultadoProcessamento::Resultado::Falha);
        EXPECT_EQ(r.resultado.rejeitados, 1);
        EXPECT_EQ(r.resultado.erros.size(), 1);
        // The single error names its line as a "linha N: " prefix. All errors are printed when the
        // check fails.
        EXPECT_TRUE(r.resultado.erros.value(0).startsWith(QStringLiteral("linha %1: ").arg(c.linhaRejeitada)))
            << r.resultado.erros.join(u'\n').toStdString();

        // Nothing the run wrote stayed: no money, no instruction, no log item, the titles as they were.
        for (const char *tabela : {"RECEBIMENTO_TITULO", "MOVIMENTO_BANCARIO", "RECEBIMENTO_FATURA"})
            EXPECT_EQ(
                count(QStringLiteral("SELECT COUNT(*) FROM ORBIS_FIN.%1").arg(QString::fromLatin1(tabela))),
                0)
                << tabela;
        // Instructions and log items are counted only for this return, while the money tables are
        // expected to be empty across all rows.
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM ORBIS_FIN.INSTRUCAO_TITULO WHERE "
                                       "SEQUENCIAL_RETORNO = %1")
                            .arg(qint64(r.retorno))),
                  0);
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM ORBIS_FIN.LOG_RETORNO_ITEM i JOIN "
                                       "ORBIS_FIN.LOG_RETORNO l ON l.ID_LOG_RETORNO = i.ID_LOG_RETORNO WHERE "
                                       "l.SEQUENCIAL_RETORNO = %1")
                            .arg(qint64(r.retorno))),
                  0);
        EXPECT_EQ(retrato(pago), antesPago);
        EXPECT_EQ(retrato(registrado), antesRegistrado);

        // Only the rejection is kept: the line's mark, the log's counters and its error row.
        Query linhas(main(),
                     QStringLiteral("SELECT LINHA, SITUACAO, REJEITADO, PROCESSADO FROM "
                                    "ORBIS_FIN.ARQUIVO_RETORNO WHERE SEQUENCIAL_RETORNO = :R ORDER BY "
                                    "LINHA"));
        linhas.ParamByName(QStringLiteral("R")).setAsFloat(r.retorno);
        linhas.Open();
        // One file line for each of the three details.
        EXPECT_EQ(linhas.RecordCount(), 3);
        for (linhas.First(); !linhas.Eof(); linhas.Next()) {
            const bool rejeitada = linhas.Fields(0).AsInteger() == c.linhaRejeitada;
            SCOPED_TRACE(linhas.Fields(0).AsInteger());
            // Only the rejected line is marked "R" with REJEITADO 1. The others stay blank with 0,
            // and no line is marked PROCESSADO 1.
            EXPECT_EQ(linhas.Fields(1).AsString().toStdString(), rejeitada ? "R" : "");
            EXPECT_EQ(linhas.Fields(2).AsInteger(), rejeitada ? 1 : 0);
            EXPECT_NE(linhas.Fields(3).AsInteger(), 1);
        }
        // The return's log is kept, unprocessed, and counts the one rejection.
        EXPECT_EQ(
            count(QStringLiteral("SELECT COUNT(*) FROM ORBIS_FIN.LOG_RETORNO WHERE SEQUENCIAL_RETORNO = %1 "
                                 "AND PROCESSADO = 0 AND REJEITADOS = 1")
                      .arg(qint64(r.retorno))),
            1);
        // The log has one error row, and it is for the rejected line.
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM ORBIS_FIN.LOG_RETORNO_ERRO e JOIN "
                                       "ORBIS_FIN.LOG_RETORNO l ON l.ID_LOG_RETORNO = e.ID_LOG_RETORNO WHERE "
                                       "l.SEQUENCIAL_RETORNO = %1 AND e.LINHA = %2")
                            .arg(qint64(r.retorno))
                            .arg(c.linhaRejeitada)),
                  1);
    }
}
