// Processing a Bradesco return on the demo database: settlements with their bank movements and
// receipts, the returned instructions, the rebate, the log, the stored file; a failing line rolls
// every settlement back and leaves the rejection marks and error rows; refusals; a connection lost
// mid-run.

#include "ReturnScreens.h"

#include "returns/LiquidacaoRetorno.h"
#include "returns/U_ArquivoRetornoAtencao.h"
#include "returns/U_ArquivoRetornoDetalheTitulo.h"

using namespace platform;
using namespace returnstest;

namespace {

// The question the screen asks when a return holds titles that were settled before it. Tests that
// include such a title script it and answer Yes so the run goes on; tests with none must not
// script it, or allAnswered fails.
const QString kLiquidados = QStringLiteral("O arquivo de retorno contém títulos já liquidados (títulos "
                                           "destacados em vermelho)! Deseja continuar o processamento?");

// Loses the database connection after the first line, as a network failure would.
class DialogosQueDerrubamAConexao : public ScriptedDialogs {
public:
    // Closes the main connection on the first call made while `armado` is set, then disarms. Only
    // one close ever happens, and later calls do nothing. The test reopens the connection itself
    // once the run has thrown.
    void processMessages() override {
        if (armado) session::mainConnection().close();
        armado = false;
    }
    // Starts false so the import, which is answered by the same dialogs object, runs with the
    // connection intact. The test arms it only after scripting the confirmation and just before
    // clicking process.
    bool armado = false;
};

} // namespace

// Adds builders for detail lines, a one-call import through the detail screen, and counting
// queries on top of the ReturnScreens helpers. Titles are keyed by doubles throughout and cast to
// qint64 wherever they are spliced into SQL, so the literal carries no decimal point.
class Processamento : public ReturnScreens {
protected:
    // Reads the title's face value before processing. Tests pay exactly this amount for a full
    // settlement, or derive short payments from it, such as `v1 - 10`.
    double valor(double titulo) {
        return scalar(QStringLiteral(
                          "SELECT VALOR FROM ORBIS_FIN.TITULO_RECEBER WHERE SEQUENCIAL_TITULO_RECEBER = %1")
                          .arg(qint64(titulo)))
            .toDouble();
    }
    // A line with occurrence 6 for `titulos[i]` paying `pago`. The default date text "150130"
    // comes back as a credit date of 2030-01-15 in the first test, and "000000" is used there for
    // a line with no credit date.
    Detalhe liquidacao(int i, double pago, const QString &data = QStringLiteral("150130")) {
        return {contaBradesco, titulos[i], QString(), 6, data, pago, 0};
    }
    // A line with occurrence 2 and a zero amount for `titulos[i]`, on the same account and date as
    // the default settlement line.
    Detalhe entrada(int i) {
        return {contaBradesco, titulos[i], QString(), 2, QStringLiteral("150130"), 0, 0};
    }

    // A new return with `detalhes` imported (the offer to process declined), then `pessoa` on the
    // detail screen.
    void importa(const QString &nome, std::vector<Detalhe> detalhes, ScriptedDialogs &d,
                 const std::function<void(returns::TF_ArquivoRetornoDetalhe &)> &pessoa) {
        for (size_t i = 0; i < detalhes.size(); ++i)
            detalhes[i].sequencial = int(i) + 2;
        // Kept in `arquivoAtual` so a test can check afterwards whether the file was renamed to
        // .BAK by a successful run or left in place by a failed one.
        arquivoAtual = arquivo(nome, detalhes);
        // The scope stays open through `pessoa`, so dialogs a test scripts inside `pessoa` are
        // answered by the same object, in one queue after the import's own three.
        DialogsScope scope(d);
        // The import asks for the file, reports completion and offers to process; declining means
        // nothing is processed until `pessoa` clicks the button itself.
        d.expectOpenFile(arquivoAtual).expectMessage(kConcluido).expectMessage(kProcessar, ModalResult::No);
        // The account number is typed and the field left with Exit before importing, so the screen
        // has the account before it reads the file.
        novoRetorno([&](returns::TF_ArquivoRetornoDetalhe &tela) {
            tela.DBEContaCorrente.setText(numeroBradesco);
            tela.DBEContaCorrente.Exit();
            ReturnScreens::importa(tela);
            pessoa(tela);
        });
    }
    // Receipts booked for one title across all returns. Zero after a rolled-back or refused run,
    // and one where a title was paid.
    int receipts(double titulo) {
        return count(QStringLiteral("SELECT COUNT(*) FROM ORBIS_FIN.RECEBIMENTO_TITULO WHERE "
                                    "SEQUENCIAL_TITULO_RECEBER = %1")
                         .arg(qint64(titulo)));
    }
    // Receipts, bank movements and invoice receipts summed. Zero proves that nothing of a run was
    // booked, and an unchanged total before and after a run proves it booked nothing new.
    int totalReceipts() {
        return count(QStringLiteral("SELECT COUNT(*) FROM ORBIS_FIN.RECEBIMENTO_TITULO")) +
               count(QStringLiteral("SELECT COUNT(*) FROM ORBIS_FIN.MOVIMENTO_BANCARIO")) +
               count(QStringLiteral("SELECT COUNT(*) FROM ORBIS_FIN.RECEBIMENTO_FATURA"));
    }
    // One column of the return line for a title and occurrence, 6 by default. `coluna` is spliced
    // into the SQL text, so it takes a column name, not a value.
    QVariant linhaDoTitulo(double retorno, double titulo, const QString &coluna, int ocorrencia = 6) {
        return scalar(
            QStringLiteral("SELECT %1 FROM ORBIS_FIN.ARQUIVO_RETORNO WHERE SEQUENCIAL_RETORNO = %2 AND "
                           "SEQUENCIAL_TITULO_RECEBER = %3 AND CODIGO_OCORRENCIA = %4")
                .arg(coluna)
                .arg(qint64(retorno))
                .arg(qint64(titulo))
                .arg(ocorrencia));
    }
    // A factoring borderô holding the title, with no settlement type configured for it.
    void borderoSemTipoDeBaixa(double titulo) {
        // Factoring 7 'FOMENTO SUL' is named word for word in the error message the failing-line
        // test expects.
        exec(QStringLiteral(
            "INSERT INTO ORBIS_FIN.FACTORING (CODIGO_FACTORING, RAZAO_SOCIAL) VALUES (7, 'FOMENTO SUL')"));
        // Borderô 900 of company 1, negotiated with that factoring.
        exec(QStringLiteral(
            "INSERT INTO ORBIS_FIN.BORDERO (SEQUENCIAL_BORDERO, CODIGO_EMPRESA, CODIGO_FACTORING) "
            "VALUES (900, 1, 7)"));
        // With no settlement type for discounted titles in the parameters, processing a settlement
        // of a title on this borderô fails.
        exec(QStringLiteral("UPDATE ORBIS_FIN.PARAMETROS SET TIPO_BAIXA_DESCONTO_DUPLICATA = NULL"));
        // Puts the title on borderô 900; other titles stay unaffected.
        exec(QStringLiteral("UPDATE ORBIS_FIN.TITULO_RECEBER SET SEQUENCIAL_BORDERO = 900 WHERE "
                            "SEQUENCIAL_TITULO_RECEBER = %1")
                 .arg(qint64(titulo)));
    }
    // Run after the DialogsScope has ended. Every scripted dialog must have matched its text in
    // order, and every expectation must have been consumed.
    void confere(ScriptedDialogs &d) {
        EXPECT_TRUE(d.failures.isEmpty()) << d.failures.join(u'\n').toStdString();
        EXPECT_TRUE(d.allAnswered());
    }
    // Path of the file the last `importa` wrote.
    QString arquivoAtual;
};
// Each TEST_P below runs once for every parameter this macro supplies; the MesmoArquivoDuasVias
// test reads the same parameter through GetParam.
COBRANCA_DATABASE_TEST_SUITE(Processamento);

// Five lines: entry and full settlement of title 0, title 1 paid 10 short, title 2 settled before
// the file, and title 3 with no credit date. All five must be processed in one successful run.
TEST_P(Processamento, settlesPaidTitlesRecordsInstructionsAndTheRebateAndLogsTheRun) {
    abreLista();
    // Read before processing, since the assertions compare receipts with these amounts.
    const double v0 = valor(titulos[0]), v1 = valor(titulos[1]), v3 = valor(titulos[3]);
    // A title settled before the return arrives.
    exec(QStringLiteral("UPDATE ORBIS_FIN.TITULO_RECEBER SET DATA_BAIXA = '2030-01-02 00:00:00' "
                        "WHERE SEQUENCIAL_TITULO_RECEBER = %1")
             .arg(qint64(titulos[2])));
    // The database's current date, cut to its first ten characters (yyyy-MM-dd). The settlement
    // with no credit date is compared with the server's day rather than the client's.
    const QString hoje =
        scalar(QStringLiteral("SELECT %1").arg(main().dialect().currentDate())).toString().left(10);

    // The dialogs are answered in the order scripted, so the messages expected by the import come
    // first, then those scripted inside the lambda.
    ScriptedDialogs d;
    // Set inside the lambda while the screen is open, and used by the queries after it closes.
    double retorno = 0;
    importa(QStringLiteral("CB150201.RET"),
            {entrada(0), liquidacao(0, v0), liquidacao(1, v1 - 10), liquidacao(2, 50),
             liquidacao(3, v3, QStringLiteral("000000"))},
            d, [&](returns::TF_ArquivoRetornoDetalhe &tela) {
                // The settled-titles warning appears because title 2 was settled above.
                // `concluido(5)` is the completion message counting all five lines.
                d.expectMessage(kConfirma, ModalResult::Yes)
                    .expectMessage(kLiquidados, ModalResult::Yes)
                    .expectMessage(concluido(5));
                // Click goes through the button, so its enabled state and handler both count.
                tela.B_ProcessarRetorno.Click();
                // Read after processing so the queries below filter on this return's key.
                retorno = retornoAtual();
                EXPECT_EQ(tela.UltimoProcessamento.resultado,
                          returns::TF_ArquivoRetornoDetalhe::Resultado::Sucesso);
                // After success the return can neither be processed again nor deleted.
                EXPECT_FALSE(tela.B_ProcessarRetorno.Enabled());
                EXPECT_FALSE(tela.B_Excluir.Enabled());
                // Every processed row, including the one settled before, is drawn in the green
                // style.
                for (int row = 0; row < tela.cdsRetorno.RecordCount(); ++row)
                    EXPECT_EQ(tela.EstiloLinha(row), QStringLiteral("EstiloVerde"));
                // Processed already: a second run does nothing at all.
                tela.B_ProcessarRetornoClick();
            });
    // The second click inside the lambda scripted no dialogs, so any message it raised would show
    // up here as a failure.
    confere(d);

    // Paid in full: one bank movement and one receipt of the amount, the title settled.
    Query r(main(),
            QStringLiteral("SELECT r.VALOR_BRUTO, r.VALOR_LIQUIDO, r.DESCONTO1, m.VALOR, m.ORIGEM, r.DATA, "
                           "m.DATA FROM ORBIS_FIN.RECEBIMENTO_TITULO r JOIN ORBIS_FIN.MOVIMENTO_BANCARIO m "
                           "ON m.SEQUENCIAL_MOVIMENTO_BANCARIO = r.SEQUENCIAL_MOVIMENTO_BANCARIO "
                           "WHERE r.SEQUENCIAL_TITULO_RECEBER = :T"));
    // The key is bound as a float because titles are held as doubles.
    r.ParamByName(QStringLiteral("T")).setAsFloat(titulos[0]);
    r.Open();
    // Exactly one receipt, joined to exactly one bank movement, for a title whose file has both an
    // entry and a settlement line.
    ASSERT_EQ(r.RecordCount(), 1);
    // Gross value, net value and movement value all equal the title's full value.
    EXPECT_DOUBLE_EQ(r.Fields(0).AsFloat(), v0);
    EXPECT_DOUBLE_EQ(r.Fields(1).AsFloat(), v0);
    EXPECT_DOUBLE_EQ(r.Fields(3).AsFloat(), v0);
    // ORIGEM 'R' on the bank movement is checked as it stands.
    EXPECT_EQ(r.Fields(4).AsString(), QStringLiteral("R"));
    EXPECT_EQ(r.Fields(5).AsDateTime().date(), QDate(2030, 1, 15)); // the credit date
    // A full payment sets DATA_BAIXA, and the title counts as settled.
    EXPECT_FALSE(scalar(QStringLiteral("SELECT DATA_BAIXA FROM ORBIS_FIN.TITULO_RECEBER WHERE "
                                       "SEQUENCIAL_TITULO_RECEBER = %1")
                            .arg(qint64(titulos[0])))
                     .isNull());
    // Entry confirmed (20) and settlement (21) recorded as the title's instructions.
    EXPECT_EQ(
        count(QStringLiteral("SELECT COUNT(*) FROM ORBIS_FIN.INSTRUCAO_TITULO WHERE SEQUENCIAL_RETORNO = %1 "
                             "AND SEQUENCIAL_TITULO_RECEBER = %2 AND CODIGO_INSTRUCAO_COBRANCA IN (20, 21)")
                  .arg(qint64(retorno))
                  .arg(qint64(titulos[0]))),
        2);

    // Paid 10 less with rebate discounts: the receipt is what was paid, the rebate an instruction
    // linked to it, and the title stays open.
    r.Close();
    // The same join reused for title 1, which was paid 10 short.
    r.ParamByName(QStringLiteral("T")).setAsFloat(titulos[1]);
    r.Open();
    ASSERT_EQ(r.RecordCount(), 1);
    // The receipt is the amount paid, v1 - 10, and DESCONTO1 stays 0: the missing 10 is not booked
    // as a discount.
    EXPECT_DOUBLE_EQ(r.Fields(0).AsFloat(), v1 - 10);
    EXPECT_DOUBLE_EQ(r.Fields(2).AsFloat(), 0);
    // The 10 appears instead as instruction 4 with COMPLEMENTO "10". It is linked through
    // RELAC_ABATIMENTO_COBRANCA to this title's receipt.
    EXPECT_EQ(
        scalar(QStringLiteral(
                   "SELECT i.COMPLEMENTO FROM ORBIS_FIN.INSTRUCAO_TITULO i JOIN "
                   "ORBIS_FIN.RELAC_ABATIMENTO_COBRANCA a ON a.SEQUENCIAL_INSTRUCAO_RECEBER = "
                   "i.SEQUENCIAL_INSTRUCAO_RECEBER JOIN ORBIS_FIN.RECEBIMENTO_TITULO t ON "
                   "t.ID_RECEBIMENTO_TITULO = a.ID_RECEBIMENTO_TITULO WHERE i.CODIGO_INSTRUCAO_COBRANCA "
                   "= 4 AND i.SEQUENCIAL_TITULO_RECEBER = %1")
                   .arg(qint64(titulos[1])))
            .toString(),
        QStringLiteral("10"));
    // A short payment leaves DATA_BAIXA null, so the title stays open for the remaining 10.
    EXPECT_TRUE(scalar(QStringLiteral("SELECT DATA_BAIXA FROM ORBIS_FIN.TITULO_RECEBER WHERE "
                                      "SEQUENCIAL_TITULO_RECEBER = %1")
                           .arg(qint64(titulos[1])))
                    .isNull());

    // Settled before: no receipt, but the line's situation and the instruction are written.
    EXPECT_EQ(receipts(titulos[2]), 0);
    // A line can be completed ('O') without booking anything, as here, where the title was already
    // settled.
    EXPECT_EQ(linhaDoTitulo(retorno, titulos[2], QStringLiteral("SITUACAO")).toString(), QStringLiteral("O"));
    // One instruction from this return is written for the title settled before.
    EXPECT_EQ(
        count(QStringLiteral("SELECT COUNT(*) FROM ORBIS_FIN.INSTRUCAO_TITULO WHERE SEQUENCIAL_RETORNO = %1 "
                             "AND SEQUENCIAL_TITULO_RECEBER = %2")
                  .arg(qint64(retorno))
                  .arg(qint64(titulos[2]))),
        1);

    // No credit date from the bank: settled on the processing day.
    r.Close();
    // Title 3's line carried "000000" in place of a credit date.
    r.ParamByName(QStringLiteral("T")).setAsFloat(titulos[3]);
    r.Open();
    ASSERT_EQ(r.RecordCount(), 1);
    // The receipt is dated on the server's current day.
    EXPECT_EQ(r.Fields(5).AsDateTime().toString(QStringLiteral("yyyy-MM-dd")), hoje);

    // The log, its items, the header, the stored file and its new name.
    Query log(main(),
              QStringLiteral("SELECT IMPORTADOS, REJEITADOS, PROCESSADO, EXCLUIDO, ID_LOG_RETORNO FROM "
                             "ORBIS_FIN.LOG_RETORNO WHERE SEQUENCIAL_RETORNO = :R"));
    // One log row per return, holding the run's counts.
    log.ParamByName(QStringLiteral("R")).setAsFloat(retorno);
    log.Open();
    ASSERT_EQ(log.RecordCount(), 1);
    // 5 imported, 0 rejected, processed flag 1, 0 set aside.
    EXPECT_EQ(log.Fields(0).AsInteger(), 5);
    EXPECT_EQ(log.Fields(1).AsInteger(), 0);
    EXPECT_EQ(log.Fields(2).AsInteger(), 1);
    EXPECT_EQ(log.Fields(3).AsInteger(), 0);
    // One log item for each of the five lines.
    EXPECT_EQ(
        count(QStringLiteral("SELECT COUNT(*) FROM ORBIS_FIN.LOG_RETORNO_ITEM WHERE ID_LOG_RETORNO = %1")
                  .arg(qint64(log.Fields(4).AsFloat()))),
        5);
    // Every line ends with SITUACAO 'O' and PROCESSADO 1.
    EXPECT_EQ(
        count(QStringLiteral("SELECT COUNT(*) FROM ORBIS_FIN.ARQUIVO_RETORNO WHERE SEQUENCIAL_RETORNO = %1 "
                             "AND SITUACAO = 'O' AND PROCESSADO = 1")
                  .arg(qint64(retorno))),
        5);
    // The file's content is stored on the return header.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM ORBIS_FIN.RETORNO WHERE SEQUENCIAL_RETORNO = %1 AND "
                                   "ARQUIVO_RETORNO IS NOT NULL")
                        .arg(qint64(retorno))),
              1);
    // The file is renamed to .BAK in its own folder, for example CB150201.RET to CB150201.BAK.
    EXPECT_FALSE(QFile::exists(arquivoAtual));
    EXPECT_TRUE(QFile::exists(QFileInfo(arquivoAtual).dir().filePath(QStringLiteral("CB150201.BAK"))));
    // The list is refreshed so it shows the status written by the run.
    lista->Main_CDS.Refresh();
    lista->Main_CDS.Locate(QStringLiteral("SEQUENCIAL_RETORNO"), {retorno});
    EXPECT_EQ(lista->Main_CDS.FieldByName(QStringLiteral("SITUACAO")).AsString(),
              QStringLiteral("Processada"));

    // The same payments in another return settle nothing twice.
    const int antes = totalReceipts();
    // A second file paying titles 0 and 3 again, both settled by the first run.
    ScriptedDialogs d2;
    importa(QStringLiteral("CB150202.RET"), {liquidacao(0, v0), liquidacao(3, v3)}, d2,
            [&](returns::TF_ArquivoRetornoDetalhe &tela) {
                // A title settled before is highlighted, and not in the red of a rejected line.
                const auto cor = tela.CorCelula(0, false);
                // The first row's text is neither the red style's colour nor black, and it has a
                // background: settled-before titles are marked differently from rejected ones.
                EXPECT_NE(cor.texto, returns::TF_ArquivoRetornoDetalhe::CoresEstilo().value(
                                         QStringLiteral("EstiloVermelho")));
                EXPECT_NE(cor.texto, QStringLiteral("#000000"));
                EXPECT_FALSE(cor.fundo.isEmpty());
                // The settled-titles warning is raised again, and the run still completes both
                // lines.
                d2.expectMessage(kConfirma, ModalResult::Yes)
                    .expectMessage(kLiquidados, ModalResult::Yes)
                    .expectMessage(concluido(2));
                tela.B_ProcessarRetorno.Click();
            });
    confere(d2);
    // An unchanged total shows the second run booked no receipt, movement or invoice receipt.
    EXPECT_EQ(totalReceipts(), antes);
}

// Title 1 sits on a borderô with no settlement type. Its failure must undo title 0's settlement in
// the same run, yet keep the rejection marks and the error row.
TEST_P(Processamento, aFailingLineRollsEverySettlementBackAndLeavesOnlyItsMarksAndErrorRow) {
    abreLista();
    const double v0 = valor(titulos[0]), v1 = valor(titulos[1]);
    borderoSemTipoDeBaixa(titulos[1]);
    // The expected text must match exactly, including the leading space and the double space
    // before "negociado".
    const QString erro =
        QStringLiteral(
            " Chave Tit(%1) Da empresa 1 está vinculado a um Borderô  negociado com a Factoring 7 - "
            "FOMENTO SUL , e não foi encontrado Tipo de Baixa configurada nos Parametros Financeiro, aba "
            "\"Negociação Desconto Títulos\"! Por favor, verifique!")
            .arg(qint64(titulos[1]));

    ScriptedDialogs d;
    double retorno = 0;
    importa(
        QStringLiteral("CB150203.RET"), {liquidacao(0, v0), liquidacao(1, v1), entrada(2)}, d,
        [&](returns::TF_ArquivoRetornoDetalhe &tela) {
            // No settled-titles warning here; the run ends with the message counting one
            // inconsistency.
            d.expectMessage(kConfirma, ModalResult::Yes).expectMessage(inconsistencias(1));
            tela.B_ProcessarRetorno.Click();
            retorno = retornoAtual();
            EXPECT_EQ(tela.UltimoProcessamento.resultado,
                      returns::TF_ArquivoRetornoDetalhe::Resultado::Falha);
            // The error panel holds one row, with the exact message and the file line of title 1.
            ASSERT_EQ(tela.cdsErros.RecordCount(), 1);
            EXPECT_EQ(tela.cdsErros.FieldByName(QStringLiteral("MENSAGEM")).AsString(), erro);
            EXPECT_EQ(tela.cdsErros.FieldByName(QStringLiteral("LINHA")).AsInteger(), 3);
            // A failed run leaves processing enabled so it can be retried.
            EXPECT_TRUE(tela.B_ProcessarRetorno.Enabled());
            // Locate moves the current record. RecNo is 1-based, so one is subtracted for the row
            // index.
            ASSERT_TRUE(tela.cdsRetorno.Locate(QStringLiteral("SEQUENCIAL_TITULO_RECEBER"), {titulos[1]}));
            EXPECT_EQ(tela.EstiloLinha(tela.cdsRetorno.RecNo() - 1), QStringLiteral("EstiloVermelho"));

            // Nothing of the run stayed.
            EXPECT_EQ(totalReceipts(), 0);
            // No instruction of this return survives the rollback.
            EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM ORBIS_FIN.INSTRUCAO_TITULO WHERE "
                                           "SEQUENCIAL_RETORNO = %1")
                                .arg(qint64(retorno))),
                      0);
            // No log items exist at all, in any log.
            EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM ORBIS_FIN.LOG_RETORNO_ITEM")), 0);
            // The rejection marks on the failing line survive the rollback of the settlements.
            EXPECT_EQ(linhaDoTitulo(retorno, titulos[1], QStringLiteral("SITUACAO")).toString(),
                      QStringLiteral("R"));
            EXPECT_EQ(linhaDoTitulo(retorno, titulos[1], QStringLiteral("REJEITADO")).toInt(), 1);
            // Title 0's line has no situation: its settlement was rolled back with the rest.
            EXPECT_TRUE(linhaDoTitulo(retorno, titulos[0], QStringLiteral("SITUACAO")).isNull());
            // The error row belongs to a log recording 0 imported, 1 rejected and not processed.
            EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM ORBIS_FIN.LOG_RETORNO_ERRO e JOIN "
                                           "ORBIS_FIN.LOG_RETORNO l ON l.ID_LOG_RETORNO = e.ID_LOG_RETORNO "
                                           "WHERE l.SEQUENCIAL_RETORNO = %1 AND l.IMPORTADOS = 0 AND "
                                           "l.REJEITADOS = 1 AND l.PROCESSADO = 0")
                                .arg(qint64(retorno))),
                      1);
            // The file keeps its name, since the run failed.
            EXPECT_TRUE(QFile::exists(arquivoAtual));

            // The person sets the line aside and processes again.
            tela.cdsRetorno.Edit();
            // Ticks the current record, which is still title 1's line from the Locate above.
            tela.cdsRetorno.FieldByName(QStringLiteral("SELECIONA")).setAsInteger(1);
            tela.cdsRetorno.Post();
            // Order: confirm the delete, confirm processing, then completion of the 2 remaining
            // lines.
            d.expectMessage(QStringLiteral("Deseja realmente excluir o registro selecionado?"),
                            ModalResult::Yes)
                .expectMessage(kConfirma, ModalResult::Yes)
                .expectMessage(concluido(2));
            tela.B_Excluir.Click();
            tela.B_ProcessarRetorno.Click();
            // The panel shows this run's errors: none; the failed run's row stays in its log.
            EXPECT_EQ(tela.UltimoProcessamento.resultado,
                      returns::TF_ArquivoRetornoDetalhe::Resultado::Sucesso);
            // The panel is reloaded for the new run and is empty. The failed run's error row stays
            // in the table.
            EXPECT_EQ(tela.cdsErros.RecordCount(), 0);
            EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM ORBIS_FIN.LOG_RETORNO_ERRO")), 1);
        });
    confere(d);
    // Title 0 is settled once by the second run; the set-aside title 1 has no receipt.
    EXPECT_EQ(receipts(titulos[0]), 1);
    EXPECT_EQ(receipts(titulos[1]), 0);
    // The set-aside line is logged with MOTIVO 'Linha Ignorada'.
    EXPECT_EQ(count(QStringLiteral(
                        "SELECT COUNT(*) FROM ORBIS_FIN.LOG_RETORNO_ITEM WHERE MOTIVO = 'Linha Ignorada' "
                        "AND SEQUENCIAL_TITULO_RECEBER = %1")
                        .arg(qint64(titulos[1]))),
              1);
    // The line set aside is not marked processed; the kept one is.
    EXPECT_EQ(linhaDoTitulo(retorno, titulos[0], QStringLiteral("PROCESSADO")).toInt(), 1);
    // NE rather than EQ 0, so a null PROCESSADO also passes.
    EXPECT_NE(linhaDoTitulo(retorno, titulos[1], QStringLiteral("PROCESSADO")).toInt(), 1);
    // Reads the log's EXCLUIDO value, which must be 1 after one line was set aside.
    EXPECT_EQ(count(QStringLiteral("SELECT EXCLUIDO FROM ORBIS_FIN.LOG_RETORNO WHERE SEQUENCIAL_RETORNO = %1")
                        .arg(qint64(retorno))),
              1);
}

// A payment with an unreadable amount fails the whole run, like a processing error, until it is
// set aside.
TEST_P(Processamento, aPaymentWhoseAmountWasNotReadRejectsTheRunUntilItIsSetAside) {
    abreLista();
    const double v0 = valor(titulos[0]), v1 = valor(titulos[1]);
    // What the import leaves of a payment whose amount is "-000000204774": no amount, no bank
    // movement, and the remark naming the positions and what they held.
    const QString remark = QStringLiteral("Valor inválido nas posições 254 a 266: \"-000000204774\".");
    ScriptedDialogs d;
    double retorno = 0;
    importa(
        QStringLiteral("CB150209.RET"), {liquidacao(0, v0), liquidacao(1, v1)}, d,
        [&](returns::TF_ArquivoRetornoDetalhe &tela) {
            // Read before processing, as the update below runs while the screen is open.
            retorno = retornoAtual();
            // Stands in for the import's handling of a bad amount: zero paid, no bank movement,
            // and the remark. The remark contains only double quotes, so it fits inside the
            // single-quoted SQL literal.
            exec(QStringLiteral("UPDATE ORBIS_FIN.ARQUIVO_RETORNO SET VALOR_PAGO = 0, "
                                "EXECUTA_MOV_BANCARIO = 0, OBS_IMPORTACAO = '%1' WHERE "
                                "SEQUENCIAL_TITULO_RECEBER = %2")
                     .arg(remark)
                     .arg(qint64(titulos[1])));
            // The run ends with one inconsistency, with no settled-titles warning.
            d.expectMessage(kConfirma, ModalResult::Yes).expectMessage(inconsistencias(1));
            tela.B_ProcessarRetorno.Click();
            EXPECT_EQ(tela.UltimoProcessamento.resultado,
                      returns::TF_ArquivoRetornoDetalhe::Resultado::Falha);
            ASSERT_EQ(tela.cdsErros.RecordCount(), 1);
            // Only the start is compared, so the message may carry more after the remark.
            EXPECT_TRUE(tela.cdsErros.FieldByName(QStringLiteral("MENSAGEM")).AsString().startsWith(remark))
                << tela.cdsErros.FieldByName(QStringLiteral("MENSAGEM")).AsString().toStdString();
            EXPECT_EQ(tela.cdsErros.FieldByName(QStringLiteral("LINHA")).AsInteger(), 3);
            // The run is undone: the good payment waits with the bad one.
            EXPECT_EQ(totalReceipts(), 0);
            // The line is marked rejected and not processed; NE also lets a null pass.
            EXPECT_EQ(linhaDoTitulo(retorno, titulos[1], QStringLiteral("REJEITADO")).toInt(), 1);
            EXPECT_NE(linhaDoTitulo(retorno, titulos[1], QStringLiteral("PROCESSADO")).toInt(), 1);

            // Set aside, the rest of the return is processed.
            ASSERT_TRUE(tela.cdsRetorno.Locate(QStringLiteral("SEQUENCIAL_TITULO_RECEBER"), {titulos[1]}));
            // The Locate above made title 1's line the current record.
            tela.cdsRetorno.Edit();
            tela.cdsRetorno.FieldByName(QStringLiteral("SELECIONA")).setAsInteger(1);
            tela.cdsRetorno.Post();
            // After setting it aside, only title 0's line is left, hence `concluido(1)`.
            d.expectMessage(QStringLiteral("Deseja realmente excluir o registro selecionado?"),
                            ModalResult::Yes)
                .expectMessage(kConfirma, ModalResult::Yes)
                .expectMessage(concluido(1));
            tela.B_Excluir.Click();
            tela.B_ProcessarRetorno.Click();
            // The retry succeeds, and title 0 is booked once.
            EXPECT_EQ(tela.UltimoProcessamento.resultado,
                      returns::TF_ArquivoRetornoDetalhe::Resultado::Sucesso);
        });
    confere(d);
    EXPECT_EQ(receipts(titulos[0]), 1);
    EXPECT_EQ(receipts(titulos[1]), 0);
}

// The money from the first and third lines cannot be booked, but each line is accounted for as an
// error row of the processed log.
TEST_P(Processamento, moneyReachingASettledTitleIsNotBookedButEveryPaymentIsAccountedFor) {
    abreLista();
    const double v0 = valor(titulos[0]);
    // Title 2 is settled before the file arrives.
    exec(QStringLiteral("UPDATE ORBIS_FIN.TITULO_RECEBER SET DATA_BAIXA = '2030-01-02 00:00:00' "
                        "WHERE SEQUENCIAL_TITULO_RECEBER = %1")
             .arg(qint64(titulos[2])));
    // Lines 2-4: a payment on a title settled before the file, then the same title paid twice.
    ScriptedDialogs d;
    double retorno = 0;
    importa(QStringLiteral("CB150205.RET"), {liquidacao(2, 50), liquidacao(0, v0), liquidacao(0, 30)}, d,
            [&](returns::TF_ArquivoRetornoDetalhe &tela) {
                d.expectMessage(kConfirma, ModalResult::Yes)
                    .expectMessage(kLiquidados, ModalResult::Yes)
                    .expectMessage(concluido(3));
                tela.B_ProcessarRetorno.Click();
                retorno = retornoAtual();
            });
    confere(d);
    // Only the first payment of title 0 books a receipt; title 2 gets none.
    EXPECT_EQ(receipts(titulos[0]), 1);
    EXPECT_EQ(receipts(titulos[2]), 0);
    // Exactly one log item is marked as having settled a title.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM ORBIS_FIN.LOG_RETORNO_ITEM WHERE LIQUIDADO = 1")),
              1);
    // Error rows of this return's processed log, sorted by line so the two can be checked in
    // order.
    Query erros(main(), QStringLiteral("SELECT e.LINHA, e.MENSAGEM FROM ORBIS_FIN.LOG_RETORNO_ERRO e JOIN "
                                       "ORBIS_FIN.LOG_RETORNO l ON l.ID_LOG_RETORNO = e.ID_LOG_RETORNO WHERE "
                                       "l.SEQUENCIAL_RETORNO = :R AND l.PROCESSADO = 1 ORDER BY e.LINHA"));
    erros.ParamByName(QStringLiteral("R")).setAsFloat(retorno);
    erros.Open();
    ASSERT_EQ(erros.RecordCount(), 2);
    EXPECT_EQ(erros.Fields(0).AsInteger(), 2);
    EXPECT_EQ(erros.Fields(1).AsString(),
              QStringLiteral("título já liquidado: pagamento de R$ 50,00 não lançado"));
    erros.Next();
    EXPECT_EQ(erros.Fields(0).AsInteger(), 4);
    EXPECT_EQ(erros.Fields(1).AsString(),
              QStringLiteral("título já liquidado: pagamento de R$ 30,00 não lançado"));
}

// A title with no correspondent number and no wallet yet takes the first ones the bank sends.
TEST_P(Processamento, theCorrespondentsNumberAndWalletAreStoredTheFirstTime) {
    // Both titles start with neither a correspondent number nor a wallet.
    exec(QStringLiteral("UPDATE ORBIS_FIN.TITULO_RECEBER SET NOSSO_NUMERO_BCOCORRESPONDENTE = NULL, "
                        "CARTEIRA_RETORNO_BANCO = NULL WHERE SEQUENCIAL_TITULO_RECEBER IN (%1, %2)")
             .arg(qint64(titulos[0]))
             .arg(qint64(titulos[1])));
    // LiquidacaoRetorno is driven directly, without the screen, inside a transaction this test
    // commits.
    Transaction t(main());
    returns::LiquidacaoRetorno liquidacao(main());
    // Each call builds the minimum parameters for an existing title at situation 'O', always with
    // wallet 9, and executes one line.
    const auto linha = [&](double titulo, const QVariant &numero) {
        returns::ParametrosLiquidacao p;
        p.SEQUENCIAL_TITULO_RECEBER = titulo;
        p.TITULO_EXISTE = true;
        p.NOSSO_NUMERO_BCOCORRESPONDENTE = numero;
        p.CARTEIRA_RETORNO_BANCO = 9;
        p.SITUACAO = QStringLiteral("O");
        // Executed per line, in order, on the same object.
        liquidacao.executa(p);
    };
    linha(titulos[0], QStringLiteral("5550001"));
    linha(titulos[1], QVariant()); // no correspondent: the wallet alone
    // Called once after the last line, still inside the transaction, before the commit.
    liquidacao.encerra();
    t.commit();
    // Reads one column of a title after the commit. `nome` is spliced into the SQL as a column
    // name.
    const auto coluna = [&](double titulo, const char *nome) {
        return scalar(
            QStringLiteral("SELECT %1 FROM ORBIS_FIN.TITULO_RECEBER WHERE SEQUENCIAL_TITULO_RECEBER = %2")
                .arg(QString::fromLatin1(nome))
                .arg(qint64(titulo)));
    };
    // Title 0 receives the number sent and wallet 9.
    EXPECT_EQ(coluna(titulos[0], "NOSSO_NUMERO_BCOCORRESPONDENTE").toString(), QStringLiteral("5550001"));
    EXPECT_EQ(coluna(titulos[0], "CARTEIRA_RETORNO_BANCO").toInt(), 9);
    // With a null number, only the wallet is stored, and the number stays null.
    EXPECT_TRUE(coluna(titulos[1], "NOSSO_NUMERO_BCOCORRESPONDENTE").isNull());
    EXPECT_EQ(coluna(titulos[1], "CARTEIRA_RETORNO_BANCO").toInt(), 9);
}

// With TIPO_DESCONTO_COBRANCA 'n', a payment 1 short of the value is held back, but the run still
// completes its one line.
TEST_P(Processamento, theCompanysRulesHoldBackAnUnderpaidTitle) {
    abreLista();
    // Applies to every company row of the parameters.
    exec(QStringLiteral("UPDATE ORBIS_FIN.PARAMETROS SET TIPO_DESCONTO_COBRANCA = 'n'"));
    ScriptedDialogs d;
    importa(QStringLiteral("CB150204.RET"), {liquidacao(0, valor(titulos[0]) - 1)}, d,
            [&](returns::TF_ArquivoRetornoDetalhe &tela) {
                // Only confirmation and completion: no warning and no inconsistency.
                d.expectMessage(kConfirma, ModalResult::Yes).expectMessage(concluido(1));
                tela.B_ProcessarRetorno.Click();
            });
    confere(d);
    // Nothing is booked for the held-back title.
    EXPECT_EQ(totalReceipts(), 0);
    // The log item records MOTIVO 'Titulo com desconto' with LIQUIDADO 0.
    EXPECT_EQ(
        count(QStringLiteral("SELECT COUNT(*) FROM ORBIS_FIN.LOG_RETORNO_ITEM WHERE MOTIVO = 'Titulo com "
                             "desconto' AND LIQUIDADO = 0")),
        1);
}

// The log item table is renamed away, so writing items fails partway through the run.
TEST_P(Processamento, theLogItemsAreWrittenInTheRunsTransaction) {
    // The log items cannot be written: the settlements they describe are not kept either, so a
    // run never ends settled with no log of it.
    abreLista();
    ScriptedDialogs d;
    double retorno = 0;
    importa(QStringLiteral("CB150206.RET"),
            {liquidacao(0, valor(titulos[0])), liquidacao(1, valor(titulos[1]))}, d,
            [&](returns::TF_ArquivoRetornoDetalhe &tela) {
                retorno = retornoAtual();
                // Renamed while the screen is open, after the import has already written its rows.
                main().execute(
                    QStringLiteral("ALTER TABLE ORBIS_FIN.LOG_RETORNO_ITEM RENAME TO LOG_RETORNO_ITEM_FORA"));
                d.expectMessage(kConfirma, ModalResult::Yes);
                // The handler is called directly so the Error reaches the test rather than the
                // button.
                EXPECT_THROW(tela.B_ProcessarRetornoClick(), Error);
                // Restored before any assertion, so the queries below and the following tests find
                // the table under its name.
                main().execute(
                    QStringLiteral("ALTER TABLE ORBIS_FIN.LOG_RETORNO_ITEM_FORA RENAME TO LOG_RETORNO_ITEM"));
                // A run that threw does not report success.
                EXPECT_NE(tela.UltimoProcessamento.resultado,
                          returns::TF_ArquivoRetornoDetalhe::Resultado::Sucesso);
            });
    confere(d);
    // Neither the settlements nor the processed marks nor a processed log survive.
    EXPECT_EQ(totalReceipts(), 0);
    EXPECT_EQ(
        count(QStringLiteral("SELECT COUNT(*) FROM ORBIS_FIN.ARQUIVO_RETORNO WHERE SEQUENCIAL_RETORNO = %1 "
                             "AND PROCESSADO = 1")
                  .arg(qint64(retorno))),
        0);
    EXPECT_EQ(
        count(QStringLiteral("SELECT COUNT(*) FROM ORBIS_FIN.LOG_RETORNO WHERE SEQUENCIAL_RETORNO = %1 AND "
                             "PROCESSADO = 1")
                  .arg(qint64(retorno))),
        0);
}

// Three ways a run is refused before it starts. Each must leave no receipt and no instruction tied
// to a return.
TEST_P(Processamento, refusalsBeforeTheRunChangeNothing) {
    const struct {
        const char *name;
        std::function<void()> prepara;
        std::function<void(ScriptedDialogs &)> espera;
        // Whether the click is expected to throw SilentAbort, which only the case with every line
        // set aside does.
        bool aborta;
    } cases[] = {
        {"every line set aside",
         [this] { exec(QStringLiteral("UPDATE ORBIS_FIN.ARQUIVO_RETORNO SET EXCLUIDO = 1")); },
         [](ScriptedDialogs &d) {
             // Confirmation first, then the message that no active line is left.
             d.expectMessage(kConfirma, ModalResult::Yes)
                 .expectMessage(QStringLiteral("Não existe item Ativo para ser processado.\r\r"
                                               "Verifique se não foram todos Ignorados/Excluído!"));
         },
         true},
        {"account without transfer mode",
         [this] { exec(QStringLiteral("UPDATE ORBIS_FIN.CONTA_CORRENTE SET TIPO_REMESSA = NULL")); },
         [](ScriptedDialogs &d) { d.expectMessage(kConfirma, ModalResult::Yes); }, false},
        {"the person says no", [] {}, [](ScriptedDialogs &d) { d.expectMessage(kConfirma, ModalResult::No); },
         false},
    };
    // Makes each case's file name and date differ.
    int n = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        abreLista();
        ScriptedDialogs d;
        ++n; // each case's file of its own contents: the same file twice would be asked about
        // For n = 1, 2 and 3 the files are CB150301.RET to CB150303.RET, with date text "150130",
        // "160130" and "170130".
        importa(QStringLiteral("CB15030%1.RET").arg(n),
                {liquidacao(0, valor(titulos[0]), QStringLiteral("1%10130").arg(4 + n))}, d,
                [&](returns::TF_ArquivoRetornoDetalhe &tela) {
                    // The change is made after the import. FormShow reloads the screen so the
                    // handler sees it.
                    c.prepara();
                    tela.FormShow();
                    c.espera(d);
                    if (c.aborta)
                        EXPECT_THROW(tela.B_ProcessarRetornoClick(), SilentAbort);
                    else
                        tela.B_ProcessarRetornoClick();
                    // A refused run leaves the result at Nenhum, not Falha.
                    EXPECT_EQ(tela.UltimoProcessamento.resultado,
                              returns::TF_ArquivoRetornoDetalhe::Resultado::Nenhum);
                });
        confere(d);
        // Neither receipts nor instructions tied to any return may exist.
        EXPECT_EQ(totalReceipts(), 0);
        EXPECT_EQ(count(QStringLiteral(
                      "SELECT COUNT(*) FROM ORBIS_FIN.INSTRUCAO_TITULO WHERE SEQUENCIAL_RETORNO IS "
                      "NOT NULL")),
                  0);
        // Restores the account's transfer mode after every case, so the next case's account has it
        // again.
        exec(QStringLiteral("UPDATE ORBIS_FIN.CONTA_CORRENTE SET TIPO_REMESSA = 'SM'"));
    }
}

// The connection is dropped after the first line. The run must throw with its closing text, and
// the database must show nothing of it.
TEST_P(Processamento, aConnectionLostMidRunLeavesTheDatabaseAsItWasAndSaysSo) {
    abreLista();
    const double v0 = valor(titulos[0]), v1 = valor(titulos[1]);
    // The import goes through the same object while disarmed, so it is unaffected.
    DialogosQueDerrubamAConexao d;
    double retorno = 0;
    importa(QStringLiteral("CB150205.RET"), {liquidacao(0, v0), liquidacao(1, v1)}, d,
            [&](returns::TF_ArquivoRetornoDetalhe &tela) {
                retorno = retornoAtual();
                d.expectMessage(kConfirma, ModalResult::Yes);
                // Armed only now, after the import's dialogs and the confirmation were scripted.
                d.armado = true;
                try {
                    // Reaching the next statement means the run ignored the lost connection.
                    tela.B_ProcessarRetornoClick();
                    ADD_FAILURE() << "the run went on without its connection";
                } catch (const Error &e) {
                    // Only the ending is fixed; what comes before is whatever the lost connection
                    // produced.
                    EXPECT_TRUE(e.message().endsWith(
                        QStringLiteral("\rProblemas ao executar processo.\r"
                                       "Verifique os erros e tente processar novamente!")))
                        << e.message().toStdString();
                }
                // Reopened inside the lambda, so the screen's closing and the queries after it
                // have a connection.
                main().open();
            });
    confere(d);
    // None of the run's receipts, log items, processed log, line situations or title settlement
    // remain.
    EXPECT_EQ(totalReceipts(), 0);
    // The log's outcome and items go with the settlements: none of them either.
    EXPECT_EQ(
        count(QStringLiteral("SELECT COUNT(*) FROM ORBIS_FIN.LOG_RETORNO_ITEM i JOIN ORBIS_FIN.LOG_RETORNO "
                             "l ON l.ID_LOG_RETORNO = i.ID_LOG_RETORNO WHERE l.SEQUENCIAL_RETORNO = %1")
                  .arg(qint64(retorno))),
        0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM ORBIS_FIN.LOG_RETORNO WHERE SEQUENCIAL_RETORNO = %1 "
                                   "AND PROCESSADO = 1")
                        .arg(qint64(retorno))),
              0);
    // No line of this return carries a situation.
    EXPECT_EQ(
        count(QStringLiteral("SELECT COUNT(*) FROM ORBIS_FIN.ARQUIVO_RETORNO WHERE SEQUENCIAL_RETORNO = %1 "
                             "AND SITUACAO IS NOT NULL")
                  .arg(qint64(retorno))),
        0);
    // Title 0, paid in full in the file, is still open.
    EXPECT_TRUE(scalar(QStringLiteral("SELECT DATA_BAIXA FROM ORBIS_FIN.TITULO_RECEBER WHERE "
                                      "SEQUENCIAL_TITULO_RECEBER = %1")
                           .arg(qint64(titulos[0])))
                    .isNull());
}

// Three entry lines, numbered 2, 3 and 4, used to test selection, setting aside, cell colours and
// the title detail form.
TEST_P(Processamento, lineMaintenanceSelectionSettingAsideAndTheTitleDetail) {
    abreLista();
    ScriptedDialogs d;
    importa(
        QStringLiteral("CB150206.RET"), {entrada(0), entrada(1), entrada(2)}, d,
        [&](returns::TF_ArquivoRetornoDetalhe &tela) {
            // Seeds key 1 of the key list with 99, so the next check shows the delete attempt
            // emptied that key.
            session::InsereClausulaIn(1, 99);
            // No box ticked: the warning, and only key 1 of the key list emptied.
            d.expectMessage(QStringLiteral("Deseja realmente excluir o registro selecionado?"),
                            ModalResult::Yes)
                .expectMessage(QStringLiteral("Nenhum registro selecionado para ser excluído!"));
            // With no box ticked, the handler warns and aborts with SilentAbort.
            EXPECT_THROW(tela.B_ExcluirClick(), SilentAbort);
            // Key 1 was emptied even though the delete was refused.
            EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM ORBIS.CLAUSULA_IN WHERE CHAVE = 1")), 0);
            // No line was set aside.
            EXPECT_EQ(
                count(QStringLiteral("SELECT COUNT(*) FROM ORBIS_FIN.ARQUIVO_RETORNO WHERE EXCLUIDO = 1")),
                0);

            // An empty box is ticked by inverting; a ticked one is cleared.
            exec(QStringLiteral("UPDATE ORBIS_FIN.ARQUIVO_RETORNO SET SELECIONA = NULL WHERE LINHA = 2"));
            exec(QStringLiteral("UPDATE ORBIS_FIN.ARQUIVO_RETORNO SET SELECIONA = 1 WHERE LINHA = 3"));
            // FormShow reloads the rows changed directly in the database.
            tela.FormShow();
            tela.btnInverterSelecao.Click();
            EXPECT_EQ(
                count(QStringLiteral("SELECT COUNT(*) FROM ORBIS_FIN.ARQUIVO_RETORNO WHERE SELECIONA = 1 "
                                     "AND LINHA IN (2, 4)")),
                2);
            EXPECT_EQ(
                count(QStringLiteral("SELECT SELECIONA FROM ORBIS_FIN.ARQUIVO_RETORNO WHERE LINHA = 3")), 0);
            // All three lines are ticked.
            tela.btnSelecionarTodos.Click();
            EXPECT_EQ(
                count(QStringLiteral("SELECT COUNT(*) FROM ORBIS_FIN.ARQUIVO_RETORNO WHERE SELECIONA = 1")),
                3);
            // No line is left ticked.
            tela.btnDesmarcarTodos.Click();
            EXPECT_EQ(
                count(QStringLiteral("SELECT COUNT(*) FROM ORBIS_FIN.ARQUIVO_RETORNO WHERE SELECIONA = 1")),
                0);

            // The ticked line is set aside and greyed; the key list holds its line number.
            ASSERT_TRUE(tela.cdsRetorno.Locate(QStringLiteral("LINHA"), {3}));
            tela.cdsRetorno.Edit();
            tela.cdsRetorno.FieldByName(QStringLiteral("SELECIONA")).setAsInteger(1);
            tela.cdsRetorno.Post();
            d.expectMessage(QStringLiteral("Deseja realmente excluir o registro selecionado?"),
                            ModalResult::Yes);
            tela.B_Excluir.Click();
            // The key list holds the set-aside line number, 3.
            EXPECT_EQ(scalar(QStringLiteral("SELECT NUMERO FROM ORBIS.CLAUSULA_IN WHERE CHAVE = 1")).toInt(),
                      3);
            EXPECT_EQ(count(QStringLiteral("SELECT EXCLUIDO FROM ORBIS_FIN.ARQUIVO_RETORNO WHERE LINHA = 3")),
                      1);
            ASSERT_TRUE(tela.cdsRetorno.Locate(QStringLiteral("LINHA"), {3}));
            // The set-aside row's text is grey, #808080.
            EXPECT_EQ(tela.CorCelula(tela.cdsRetorno.RecNo() - 1, true).texto, QStringLiteral("#808080"));
            ASSERT_TRUE(tela.cdsRetorno.Locate(QStringLiteral("LINHA"), {2}));
            const auto selecionada = tela.CorCelula(tela.cdsRetorno.RecNo() - 1, true);
            EXPECT_EQ(selecionada.texto, QStringLiteral("#ffffff"));
            EXPECT_EQ(selecionada.fundo, QStringLiteral("#0a246a"));
            // Not Itaú: no correction offered.
            EXPECT_FALSE(tela.B_Corrige.Enabled());

            // The title detail of the current line, and of a line without a title.
            int mostrados = 0;
            // Every modal form opened while the scope lasts must be the title detail. It is
            // checked, counted and closed with Ok.
            ModalRunnerScope runner([&](Form &form) {
                auto &t = dynamic_cast<returns::TF_ArquivoRetornoDetalheTitulo &>(form);
                EXPECT_EQ(t.Caption(), QStringLiteral("Detalhes do Título"));
                EXPECT_FALSE(t.qryTitulo.IsEmpty());
                EXPECT_EQ(t.qryTitulo.FieldByName(QStringLiteral("SEQUENCIAL_TITULO_RECEBER")).AsFloat(),
                          mostrados == 0 ? titulos[0]
                                         : scalar(QStringLiteral("SELECT MIN(SEQUENCIAL_TITULO_RECEBER) "
                                                                 "FROM ORBIS_FIN.TITULO_RECEBER"))
                                               .toDouble());
                EXPECT_FALSE(t.edtRazaoSocial.Text().isEmpty());
                ++mostrados;
                form.setModalResult(ModalResult::Ok);
            });
            ASSERT_TRUE(tela.cdsRetorno.Locate(QStringLiteral("LINHA"), {2}));
            tela.B_Detalhes.Click();
            tela.cdsRetorno.Edit();
            // The line now has no title.
            tela.cdsRetorno.FieldByName(QStringLiteral("SEQUENCIAL_TITULO_RECEBER")).setAsFloat(0);
            tela.cdsRetorno.Post();
            tela.B_Detalhes.Click();
            // Both openings reached the runner.
            EXPECT_EQ(mostrados, 2);
        });
    confere(d);
}

// Only the pending return with an account is listed. Double-clicking it moves the list's dates,
// bank and current record to that return.
TEST_P(Processamento, theAttentionListShowsPendingReturnsAndTakesTheListToTheChosenOne) {
    abreLista();
    ScriptedDialogs d;
    // The import alone: nothing is processed, so the return stays pending.
    importa(QStringLiteral("CB150207.RET"), {entrada(0)}, d, [](returns::TF_ArquivoRetornoDetalhe &) {});
    confere(d);
    // Read after the screen closed; the list's current return is the one just imported.
    const double retorno = retornoAtual();
    // The date is changed so the list's date filter can be checked against 2030-02-03.
    exec(QStringLiteral(
             "UPDATE ORBIS_FIN.RETORNO SET DATA = '2030-02-03 10:00:00' WHERE SEQUENCIAL_RETORNO = %1")
             .arg(qint64(retorno)));
    // A pending return without an account is not listed.
    exec(QStringLiteral(
        "INSERT INTO ORBIS_FIN.RETORNO (SEQUENCIAL_RETORNO, CODIGO_EMPRESA, CODIGO_BANCO, DATA) "
        "VALUES (99001, 1, 237, '2030-01-01 00:00:00')"));
    // Counts how often the attention form was shown.
    int vistos = 0;
    ModalRunnerScope runner([&](Form &form) {
        auto &a = dynamic_cast<returns::TF_ArquivoRetornoAtencao &>(form);
        EXPECT_EQ(a.Caption(), QStringLiteral("Arquivo de Retorno Atenção"));
        // The return without an account, 99001, is not listed, so exactly one row remains.
        ASSERT_EQ(a.qryAtencao.RecordCount(), 1);
        EXPECT_EQ(a.qryAtencao.FieldByName(QStringLiteral("SEQUENCIAL_RETORNO")).AsFloat(), retorno);
        EXPECT_EQ(a.qryAtencao.FieldByName(QStringLiteral("SITUACAO")).AsString(),
                  QStringLiteral("Pendente"));
        ++vistos;
        // The double-click acts on the list before the form returns.
        a.cxGridAtencaoDblClick();
    });
    // The attention query is refreshed before the button opens the form.
    lista->AtualizaAtencao();
    lista->btnVerificarCasos.Click();
    EXPECT_EQ(vistos, 1);
    // Both ends of the date range are set to the return's day, and the bank to 237.
    EXPECT_EQ(lista->cxDataInicial.Date(), QDate(2030, 2, 3));
    EXPECT_EQ(lista->cxDataFinal.Date(), QDate(2030, 2, 3));
    EXPECT_EQ(lista->nedtCodBanco.Text(), QStringLiteral("237"));
    EXPECT_TRUE(lista->Main_CDS.Locate(QStringLiteral("SEQUENCIAL_RETORNO"), {retorno}));
}

TEST_P(Processamento, theItauCorrectionIsOfferedOnlyForAnUnregisteredTitleOfAReturnNotYetProcessed) {
    // The lowest account of bank 341 for company 1 in the demo data.
    const double conta =
        scalar(QStringLiteral("SELECT MIN(cc.SEQUENCIAL_CONTA_CORRENTE) FROM ORBIS_FIN.CONTA_CORRENTE cc "
                              "JOIN ORBIS_FIN.AGENCIA a ON a.SEQUENCIAL_AGENCIA = cc.SEQUENCIAL_AGENCIA "
                              "WHERE a.CODIGO_BANCO = 341 AND cc.CODIGO_EMPRESA = 1"))
            .toDouble();
    // The test needs such an account to exist.
    ASSERT_GT(conta, 0);
    // Return 99002 on that account, stamped with the database's current timestamp, and not yet
    // processed.
    Query r(main(),
            QStringLiteral("INSERT INTO ORBIS_FIN.RETORNO (SEQUENCIAL_RETORNO, CODIGO_EMPRESA, CODIGO_BANCO, "
                           "SEQUENCIAL_CONTA_CORRENTE, DATA, NOME_ARQUIVO) VALUES (99002, 1, 341, :C, %1, "
                           "'ITAU.RET')")
                .arg(main().dialect().currentTimestamp()));
    r.ParamByName(QStringLiteral("C")).setAsFloat(conta);
    r.ExecSQL();
    // Two occurrence-16 lines with different reasons, then one occurrence-6 line.
    const struct {
        int ocorrencia;
        const char *motivo;
    } linhas[] = {{16, "TÍTULO NÃO REGISTRADO NO SISTEMA - VERIFIQUE"}, {16, "OUTRO MOTIVO"}, {6, ""}};
    int n = 0;
    for (const auto &l : linhas) {
        Query q(
            main(),
            QStringLiteral(
                "INSERT INTO ORBIS_FIN.ARQUIVO_RETORNO (ID_ARQUIVO_RETORNO, SEQUENCIAL_RETORNO, "
                "CODIGO_EMPRESA, LINHA, SEQUENCIAL_CONTA_CORRENTE, CODIGO_OCORRENCIA, "
                "MOTIVO_REJEICAO, EXCLUIDO, SELECIONA) VALUES (:ID, 99002, 1, :LINHA, :C, :O, :M, 0, 0)"));
        // Each line's key is taken from the sequence.
        q.ParamByName(QStringLiteral("ID"))
            .setAsFloat(main().nextValue(QStringLiteral("ORBIS_FIN.SQ_ARQUIVO_RETORNO")));
        q.ParamByName(QStringLiteral("LINHA")).setAsInteger(++n + 1);
        q.ParamByName(QStringLiteral("C")).setAsFloat(conta);
        q.ParamByName(QStringLiteral("O")).setAsInteger(l.ocorrencia);
        q.ParamByName(QStringLiteral("M")).setAsString(QString::fromUtf8(l.motivo));
        q.ExecSQL();
    }

    // The list is filtered to bank 341 before looking for 99002.
    abreLista();
    lista->nedtCodBanco.setText(QStringLiteral("341"));
    lista->nedtCodBanco.Exit();
    lista->B_LocalizaClick();
    ASSERT_TRUE(lista->Main_CDS.Locate(QStringLiteral("SEQUENCIAL_RETORNO"), {99002}));
    ScriptedDialogs d;
    DialogsScope scope(d);
    int vistas = 0;
    // Called for each detail screen opened. `vistas` tells the first opening, before the return
    // counts as processed, from the second.
    ModalRunnerScope runner([&](Form &form) {
        auto &tela = dynamic_cast<returns::TF_ArquivoRetornoDetalhe &>(form);
        ++vistas;
        ASSERT_EQ(tela.cdsRetorno.RecordCount(), 3);
        // The second opening comes after a processed log row is inserted.
        const bool processado = vistas == 2;
        tela.cdsRetorno.First();
        // The correction is offered only before processing.
        EXPECT_EQ(tela.B_Corrige.Enabled(), !processado);
        // The row colour warns of occurrence 16 until the screen processes.
        EXPECT_EQ(tela.CorCelula(0, false).texto, QStringLiteral("#ff0000"));
        if (!processado) {
            // Correcting turns the line into occurrence 12 with its description, and the button
            // disables itself.
            tela.B_Corrige.Click();
            EXPECT_EQ(tela.cdsRetorno.FieldByName(QStringLiteral("CODIGO_OCORRENCIA")).AsInteger(), 12);
            EXPECT_EQ(tela.cdsRetorno.FieldByName(QStringLiteral("DESCRICAO_OCORRENCIA")).AsString(),
                      QStringLiteral("ABATIMENTO CONCEDIDO"));
            EXPECT_FALSE(tela.B_Corrige.Enabled());
            tela.cdsRetorno.Next(); // another reason: no correction
            EXPECT_FALSE(tela.B_Corrige.Enabled());
        }
        // The save is declined, yet the row reads 12 below, so the correction reaches the database
        // without it.
        d.expectMessage(QStringLiteral("Deseja gravar os dados alterados ?"), ModalResult::No);
        // Closing with Cancel returns control to the list.
        form.setModalResult(ModalResult::Cancel);
    });
    // Opens the detail screen of the current return, 99002.
    lista->B_Altera.Click();
    EXPECT_EQ(
        count(QStringLiteral("SELECT CODIGO_OCORRENCIA FROM ORBIS_FIN.ARQUIVO_RETORNO WHERE LINHA = 2 AND "
                             "SEQUENCIAL_RETORNO = 99002")),
        12);
    // Once processed, the correction is not offered any more.
    exec(QStringLiteral(
        "UPDATE ORBIS_FIN.ARQUIVO_RETORNO SET CODIGO_OCORRENCIA = 16 WHERE SEQUENCIAL_RETORNO = 99002 "
        "AND LINHA = 2"));
    // A processed log row for 99002 makes the return count as processed, so the second opening
    // must not offer the correction.
    exec(QStringLiteral(
        "INSERT INTO ORBIS_FIN.LOG_RETORNO (ID_LOG_RETORNO, SEQUENCIAL_RETORNO, PROCESSADO, IMPORTADOS, "
        "REJEITADOS) VALUES (99003, 99002, 1, 3, 0)"));
    // The list is searched again so it picks up the new log row.
    lista->B_LocalizaClick();
    ASSERT_TRUE(lista->Main_CDS.Locate(QStringLiteral("SEQUENCIAL_RETORNO"), {99002}));
    lista->B_Altera.Click();
    // Both openings ran their checks.
    EXPECT_EQ(vistas, 2);
    // Only the two save prompts were scripted, and both must have been answered.
    confere(d);
}
