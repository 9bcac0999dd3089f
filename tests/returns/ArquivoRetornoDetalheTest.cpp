// The return detail screen on the demo database: a new return from the list screen, the account
// typed, a Bradesco file imported through the importer the bank or the account names, the lines
// stored one by one with their defaults, the settlement dates and the import log.

#include "ReturnScreens.h"

using namespace platform;
using namespace returnstest;

// The fixture adds a one-call import of a new Bradesco return and a count of the lines stored for
// the current return.
class ArquivoRetornoDetalhe : public ReturnScreens {
protected:
    // A new return for the Bradesco account with `path` imported; the questions answered as given.
    void importaNovo() {
        novoRetorno([&](returns::TF_ArquivoRetornoDetalhe &tela) {
            // The account number is typed and the field is left with Exit() before importa runs,
            // so the import uses the Bradesco account.
            tela.DBEContaCorrente.setText(numeroBradesco);
            tela.DBEContaCorrente.Exit();
            importa(tela);
        });
    }
    int linhas() {
        // count() is given the SQL text built with the current return's key formatted as an
        // integer.
        return count(
            QStringLiteral("SELECT COUNT(*) FROM ORBIS_FIN.ARQUIVO_RETORNO WHERE SEQUENCIAL_RETORNO = %1")
                .arg(qint64(retornoAtual())));
    }
};
// The suite runs once per database dialect, and each test reads the dialect through GetParam().
COBRANCA_DATABASE_TEST_SUITE(ArquivoRetornoDetalhe);

TEST_P(ArquivoRetornoDetalhe, importStoresOneLineForEachDetailWithItsDefaultsSettlementDateAndLog) {
    abreLista();
    // A title already settled in the ERP: its line receives the settlement date after the import.
    exec(QStringLiteral("UPDATE ORBIS_FIN.TITULO_RECEBER SET DATA_BAIXA = '2030-01-20 00:00:00' "
                        "WHERE SEQUENCIAL_TITULO_RECEBER = %1")
             .arg(qint64(titulos[1])));
    std::vector<Detalhe> detalhes = detalhesBradesco(4);
    detalhes.push_back(
        {contaBradesco, 987654321, QStringLiteral("99999999999"), 2, QStringLiteral("150130"), 0, 6});
    const QString path = arquivo(QStringLiteral("CB150101.RET"), detalhes);

    Dialogos d;
    // The open-file dialog is answered with `path`, the completion message is acknowledged, and
    // the processing question is answered No, so only the import is tested.
    d.expectOpenFile(path).expectMessage(kConcluido).expectMessage(kProcessar, ModalResult::No);
    // While `scope` lives, the screen's dialogs are answered from `d`. Expectations not met are
    // collected in d.failures.
    DialogsScope scope(d);
    importaNovo();
    EXPECT_TRUE(d.failures.isEmpty()) << d.failures.join(u'\n').toStdString();
    EXPECT_TRUE(d.allAnswered());
    // The first file request opens in the company's default return folder under the home
    // directory.
    EXPECT_EQ(d.fileRequests.at(0).folder, QDir::homePath() + QStringLiteral("/cobranca/empresa1/retorno"));

    const double retorno = retornoAtual();
    // A positive key shows that a return row was created by the new-return flow.
    ASSERT_GT(retorno, 0);
    // The folder of the chosen file is remembered for the company.
    EXPECT_EQ(
        scalar(QStringLiteral("SELECT DIRETORIO_RETORNO FROM ORBIS_FIN.PARAMETROS WHERE CODIGO_EMPRESA = 1"))
            .toString(),
        QFileInfo(path).absolutePath());
    EXPECT_EQ(scalar(QStringLiteral("SELECT SEQUENCIAL_CONTA_CORRENTE FROM ORBIS_FIN.RETORNO WHERE "
                                    "SEQUENCIAL_RETORNO = %1")
                         .arg(qint64(retorno)))
                  .toDouble(),
              contaBradesco);

    // Ordering by LINHA lets the loop tie each row to its line number.
    Query q(main(),
            QStringLiteral("SELECT LINHA, SEQUENCIAL_TITULO_RECEBER, CODIGO_EMPRESA, CONCILIADO, SELECIONA, "
                           "EXCLUIDO, PROCESSADO, ATUALIZA_NOSSO_NUMERO, EXECUTA_RET_INSTRUCAO, "
                           "EXECUTA_MOV_BANCARIO, VALOR_ENCARGOS, DATA_BAIXA, ID_ARQUIVO_RETORNO "
                           "FROM ORBIS_FIN.ARQUIVO_RETORNO WHERE SEQUENCIAL_RETORNO = :R ORDER BY LINHA"));
    q.ParamByName(QStringLiteral("R")).setAsFloat(retorno);
    q.Open();
    // One stored line for each of the five details; header and trailer lines are not stored.
    ASSERT_EQ(q.RecordCount(), 5);
    QSet<double> ids;
    for (q.First(); !q.Eof(); q.Next()) {
        const int linha = int(q.FieldByName(QStringLiteral("LINHA")).AsInteger());
        SCOPED_TRACE(linha);
        ids.insert(q.FieldByName(QStringLiteral("ID_ARQUIVO_RETORNO")).AsFloat());
        EXPECT_EQ(q.FieldByName(QStringLiteral("CONCILIADO")).AsString(), QStringLiteral("S"));
        for (const char *zero : {"SELECIONA", "EXCLUIDO", "PROCESSADO", "VALOR_ENCARGOS"})
            EXPECT_EQ(q.FieldByName(QString::fromLatin1(zero)).Value().toDouble(), 0) << zero;
        EXPECT_FALSE(q.FieldByName(QStringLiteral("PROCESSADO")).IsNull());
        EXPECT_EQ(q.FieldByName(QStringLiteral("EXECUTA_RET_INSTRUCAO")).AsInteger(), 1);
        // A line without a title takes the return's company.
        EXPECT_EQ(q.FieldByName(QStringLiteral("CODIGO_EMPRESA")).AsFloat(), 1);
        const bool settled = linha == 3; // the second detail names the settled title
        // Only the settled title's line gets DATA_BAIXA, taken from the ERP title after the
        // import.
        EXPECT_EQ(!q.FieldByName(QStringLiteral("DATA_BAIXA")).IsNull(), settled);
        if (settled) {
            EXPECT_EQ(q.FieldByName(QStringLiteral("DATA_BAIXA")).AsDateTime().date(), QDate(2030, 1, 20));
        }
        if (linha == 6) {
            // The detail with no matching title is stored anyway, with title key 0.
            EXPECT_EQ(q.FieldByName(QStringLiteral("SEQUENCIAL_TITULO_RECEBER")).AsFloat(), 0);
        }
    }
    // Five distinct IDs show that each line got its own ID_ARQUIVO_RETORNO.
    EXPECT_EQ(ids.size(), 5);

    // Exactly one log row is written per import. It holds the full path, structure "OK", 5
    // records, and zero in IMPORTADOS, REJEITADOS and EXCLUIDO.
    Query log(main(), QStringLiteral("SELECT ARQUIVO, ESTRUTURA, REGISTROS, IMPORTADOS, REJEITADOS, EXCLUIDO "
                                     "FROM ORBIS_FIN.LOG_RETORNO WHERE SEQUENCIAL_RETORNO = :R"));
    log.ParamByName(QStringLiteral("R")).setAsFloat(retorno);
    log.Open();
    ASSERT_EQ(log.RecordCount(), 1);
    EXPECT_EQ(log.Fields(0).AsString(), path);
    EXPECT_EQ(log.Fields(1).AsString(), QStringLiteral("OK"));
    EXPECT_EQ(log.Fields(2).AsInteger(), 5);
    EXPECT_EQ(log.Fields(3).AsInteger(), 0);
    EXPECT_EQ(log.Fields(4).AsInteger(), 0);
    EXPECT_EQ(log.Fields(5).AsInteger(), 0);

    const auto resumo = detalhe().ResumoLinhas();
    EXPECT_EQ(resumo.linhas, 5);
    // Five lines but four titles, because the line-6 detail has no title.
    EXPECT_EQ(resumo.titulos, 4);
}

TEST_P(ArquivoRetornoDetalhe, aLineTheDatabaseRefusesIsDroppedAndTheLinesAfterItAreStored) {
    abreLista();
    // Two details with the same record number: the second cannot be stored.
    main().execute(GetParam() == DialectKind::SQLite
                       ? QStringLiteral("CREATE UNIQUE INDEX ORBIS_FIN.UX_TESTE_LINHA ON ARQUIVO_RETORNO "
                                        "(SEQUENCIAL_RETORNO, LINHA)")
                       : QStringLiteral("CREATE UNIQUE INDEX UX_TESTE_LINHA ON ORBIS_FIN.ARQUIVO_RETORNO "
                                        "(SEQUENCIAL_RETORNO, LINHA)"));
    std::vector<Detalhe> detalhes = detalhesBradesco(5);
    // Copying detail 1's sequence onto detail 2 gives two details the same LINHA, so the unique
    // index refuses the second of them.
    detalhes[2].sequencial = detalhes[1].sequencial;
    const QString path = arquivo(QStringLiteral("CB150102.RET"), detalhes);
    Dialogos d;
    d.expectOpenFile(path).expectMessage(kConcluido).expectMessage(kProcessar, ModalResult::No);
    DialogsScope scope(d);
    importaNovo();
    EXPECT_TRUE(d.failures.isEmpty()) << d.failures.join(u'\n').toStdString();
    EXPECT_EQ(linhas(), 4);
    // The screen's dataset shows the same four rows with no pending changes, so the refused row is
    // not left waiting to be applied.
    EXPECT_EQ(detalhe().cdsRetorno.RecordCount(), 4);
    EXPECT_EQ(detalhe().cdsRetorno.ChangeCount(), 0);
    // Here count() reads REGISTROS from the log row, which records the 4 stored lines rather than
    // the 5 in the file.
    EXPECT_EQ(
        count(QStringLiteral("SELECT REGISTROS FROM ORBIS_FIN.LOG_RETORNO WHERE SEQUENCIAL_RETORNO = %1")
                  .arg(qint64(retornoAtual()))),
        4);
}

TEST_P(ArquivoRetornoDetalhe, aFileNameTheBankRefusesLeavesTheEarlierLinesDeletedAndNothingNew) {
    abreLista();
    const QString bom = arquivo(QStringLiteral("CB150103.RET"), detalhesBradesco(3));
    const QString ruim = arquivo(QStringLiteral("RETORNO.TXT"), detalhesBradesco(2));
    Dialogos d;
    // The second import is answered Yes to overwriting, which deletes the three earlier lines
    // before the bad name is refused.
    d.expectOpenFile(bom)
        .expectMessage(kConcluido)
        .expectMessage(kProcessar, ModalResult::No)
        .expectMessage(QStringLiteral("Deseja realmente sobrepor os registros já carregados?\r\r"
                                      "OBS: TODOS OS REGISTROS DESSE RETORNO SERÃO APAGADOS!"),
                       ModalResult::Yes)
        .expectOpenFile(ruim)
        .expectMessage(QStringLiteral("Nome do arquivo fora do padrão para o Banco Bradesco.\r"
                                      "Verifique os prefixos e extensões de retorno, cadastrados no Banco."));
    DialogsScope scope(d);
    novoRetorno([&](returns::TF_ArquivoRetornoDetalhe &tela) {
        tela.DBEContaCorrente.setText(numeroBradesco);
        tela.DBEContaCorrente.Exit();
        importa(tela);
        // The first import stores its three lines before the second one starts.
        EXPECT_EQ(linhas(), 3);
        // The bad file name aborts the import after the deletion, so neither the table nor the
        // screen's dataset has any line left.
        EXPECT_THROW(importa(tela), SilentAbort);
        EXPECT_EQ(linhas(), 0);
        EXPECT_TRUE(tela.cdsRetorno.IsEmpty());
    });
    EXPECT_TRUE(d.failures.isEmpty()) << d.failures.join(u'\n').toStdString();
    EXPECT_TRUE(d.allAnswered());
}

TEST_P(ArquivoRetornoDetalhe, theImporterIsTheAccountsBeforeTheBanksTrimmedAndAnUnknownOneIsRefused) {
    // Each case sets the importer name on bank 237 and on every Bradesco account, then imports a
    // fresh file.
    const struct {
        const char *name;
        const char *banco;  // bank-level importer
        const char *contas; // every Bradesco account's importer (nullptr: none)
        bool importa;
    } cases[] = {
        {"account beats bank", "ex_importa_retorno_cobranca_inexistente",
         "ex_importa_retorno_cobranca_bradesco", true},
        {"account name with trailing blanks", "ex_importa_retorno_cobranca_inexistente",
         "ex_importa_retorno_cobranca_bradesco   ", true},
        {"bank name with trailing blanks", "ex_importa_retorno_cobranca_bradesco  ", nullptr, true},
        {"unknown account importer", "ex_importa_retorno_cobranca_bradesco",
         "ex_importa_retorno_cobranca_xyz", false},
        {"empty bank importer", "", nullptr, false},
    };
    int n = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // A file of its own for each case: the same contents again would be asked about.
        std::vector<Detalhe> detalhes = detalhesBradesco(2);
        // Adding n to the second detail's paid amount changes the contents for each case, and the
        // name CB15010n.RET changes with it.
        detalhes[1].pago += ++n;
        const QString path = arquivo(QStringLiteral("CB15010%1.RET").arg(n), detalhes);
        Query b(main(),
                QStringLiteral(
                    "UPDATE ORBIS_FIN.BANCO SET RETORNO_COBRANCA_ELETRONICA = :N WHERE CODIGO_BANCO = 237"));
        b.ParamByName(QStringLiteral("N")).setValue(QString::fromLatin1(c.banco));
        b.ExecSQL();
        Query a(main(),
                QStringLiteral("UPDATE ORBIS_FIN.CONTA_CORRENTE SET RETORNO_COBRANCA_ELETRONICA = :N WHERE "
                               "SEQUENCIAL_AGENCIA IN (SELECT SEQUENCIAL_AGENCIA FROM ORBIS_FIN.AGENCIA "
                               "WHERE CODIGO_BANCO = 237)"));
        // A null value clears the account importers, so only the bank's name is left to choose.
        a.ParamByName(QStringLiteral("N"))
            .setValue(c.contas ? QVariant(QString::fromLatin1(c.contas)) : QVariant());
        a.ExecSQL();
        // The list is reopened after the updates, for each case.
        abreLista();
        Dialogos d;
        d.expectOpenFile(path);
        // A refused importer gives only kNaoImportou, with no completion message or processing
        // question.
        if (c.importa)
            d.expectMessage(kConcluido).expectMessage(kProcessar, ModalResult::No);
        else
            d.expectMessage(kNaoImportou);
        DialogsScope scope(d);
        importaNovo();
        EXPECT_TRUE(d.failures.isEmpty()) << d.failures.join(u'\n').toStdString();
        EXPECT_TRUE(d.allAnswered());
        // In the "unknown account importer" case the bank's importer is valid but the import still
        // fails, so a set account importer is not backed up by the bank's.
        EXPECT_EQ(linhas(), c.importa ? 2 : 0);
        EXPECT_EQ(detalhe().ImportacaoConcluida, c.importa);
    }
}

TEST_P(ArquivoRetornoDetalhe, theFileNameCheckFollowsTheAccountsSwitch) {
    abreLista();
    const struct {
        const char *file;
        int valida; // the account's VALIDA_PREFIXO_EXT_RETORNO
        bool fits;
    } cases[] = {
        {"cb0001.ret", 1, true},  {"/x/CB0001.RET", 1, true}, {"XX0001.RET", 1, false},
        {"CB0001.TXT", 1, false}, {"CB0001", 1, false},       {"XX0001.TXT", 0, true},
    };
    novoRetorno([&](returns::TF_ArquivoRetornoDetalhe &tela) {
        tela.DBEContaCorrente.setText(numeroBradesco);
        tela.DBEContaCorrente.Exit();
        for (const auto &c : cases) {
            // The switch is changed on the open screen, case by case. The results follow it, so
            // NomeArquivoPadraoBanco reads it on each call.
            exec(QStringLiteral("UPDATE ORBIS_FIN.CONTA_CORRENTE SET VALIDA_PREFIXO_EXT_RETORNO = %1 WHERE "
                                "SEQUENCIAL_CONTA_CORRENTE = %2")
                     .arg(c.valida)
                     .arg(qint64(contaBradesco)));
            // 237 is Bradesco's bank code, the same code the UPDATEs elsewhere in these tests use.
            EXPECT_EQ(tela.NomeArquivoPadraoBanco(237, QString::fromLatin1(c.file)), c.fits) << c.file;
        }
    });
}

TEST_P(ArquivoRetornoDetalhe, manualTitleCorrectionChecksTheBankAndLeavesAnAuditEntry) {
    abreLista();
    std::vector<Detalhe> detalhes = {
        {contaBradesco, 987654321, QStringLiteral("99999999999"), 2, QStringLiteral("150130"), 0, 2}};
    const QString path = arquivo(QStringLiteral("CB150105.RET"), detalhes);
    Dialogos d;
    d.expectOpenFile(path)
        .expectMessage(kConcluido)
        .expectMessage(kProcessar, ModalResult::No)
        .expectMessage(QStringLiteral("Título do \"BANCO BRADESCO S.A.\" não encontrado !"));
    DialogsScope scope(d);
    // Audit logging is switched off, yet an entry is still expected below, so this correction is
    // logged whatever the switch says.
    exec(QStringLiteral("UPDATE ORBIS.CONFIG_ORBIS SET ATIVA_LOG_AUDITORIA = 0"));
    novoRetorno([&](returns::TF_ArquivoRetornoDetalhe &tela) {
        tela.DBEContaCorrente.setText(numeroBradesco);
        tela.DBEContaCorrente.Exit();
        importa(tela);
        // A number that is no title of the bank shows the not-found message and aborts. A real
        // title is then accepted and stored on the line.
        EXPECT_THROW(tela.ColunaTituloValida(QStringLiteral("987654321")), SilentAbort);
        tela.ColunaTituloValida(QString::number(qint64(titulos[0])));
    });
    EXPECT_TRUE(d.failures.isEmpty()) << d.failures.join(u'\n').toStdString();
    EXPECT_EQ(scalar(QStringLiteral("SELECT SEQUENCIAL_TITULO_RECEBER FROM ORBIS_FIN.ARQUIVO_RETORNO WHERE "
                                    "SEQUENCIAL_RETORNO = %1")
                         .arg(qint64(retornoAtual())))
                  .toDouble(),
              titulos[0]);
    // A CONFIG_ORBIS row must exist, otherwise the UPDATE that turned audit off would have changed
    // nothing.
    ASSERT_GT(count(QStringLiteral("SELECT COUNT(*) FROM ORBIS.CONFIG_ORBIS")), 0);
    // The entry names the file path, the line, the old title key 0 and the new key.
    EXPECT_EQ(scalar(QStringLiteral(
                         "SELECT OBSERVACAO FROM ORBIS.LOG_ORBIS WHERE FORM = 'F_ArquivoRetornoDetalhe'"))
                  .toString(),
              QStringLiteral("Alterou registro de retorno do arquivo \"%1\": Linha(2), chave Tit. Antiga(0), "
                             "chave Tit. Nova(%2)")
                  .arg(path)
                  .arg(qint64(titulos[0])));
}
