// The return-file list screen on the demo database: the list and its filters, a new return, the
// rules for setting a return aside or deleting it, the pending-returns warning and row colours.

#include "ReturnScreens.h"

using namespace platform;
using namespace returnstest;

// The fixture builds returns directly in the tables, then drives the list screen to find and
// select them.
class ArquivoRetorno : public ReturnScreens {
protected:
    // A return of our own: company, bank, set-aside flag, lines (EXCLUIDO of each) and log rows
    // (PROCESSADO of each).
    double retorno(int empresa, int banco, int excluido, std::vector<int> linhas, std::vector<int> logs,
                   const QString &data = QString()) {
        // Keys come from the same sequence the application uses, so rows made by the test and by
        // the screens do not collide.
        const double chave = main().nextValue(QStringLiteral("ORBIS_FIN.SQ_RETORNO"));
        Query r(
            main(),
            QStringLiteral("INSERT INTO ORBIS_FIN.RETORNO (SEQUENCIAL_RETORNO, CODIGO_EMPRESA, CODIGO_BANCO, "
                           "DATA, NOME_ARQUIVO, EXCLUIDO) VALUES (:K, :E, :B, :D, '.', :X)"));
        r.ParamByName(QStringLiteral("K")).setAsFloat(chave);
        r.ParamByName(QStringLiteral("E")).setAsInteger(empresa);
        r.ParamByName(QStringLiteral("B")).setAsInteger(banco);
        // An empty `data` stamps the return with the server's current time, and anything else is
        // parsed as ISO 8601.
        r.ParamByName(QStringLiteral("D"))
            .setAsDateTime(data.isEmpty() ? session::DataHoraServidor()
                                          : QDateTime::fromString(data, Qt::ISODate));
        r.ParamByName(QStringLiteral("X")).setAsInteger(excluido);
        r.ExecSQL();
        // One line row per entry of `linhas`, whose value becomes EXCLUIDO.
        for (int excluida : linhas)
            exec(QStringLiteral(
                     "INSERT INTO ORBIS_FIN.ARQUIVO_RETORNO (ID_ARQUIVO_RETORNO, SEQUENCIAL_RETORNO, "
                     "EXCLUIDO) VALUES (%1, %2, %3)")
                     .arg(qint64(main().nextValue(QStringLiteral("ORBIS_FIN.SQ_ARQUIVO_RETORNO"))))
                     .arg(qint64(chave))
                     .arg(excluida));
        // Every log row counts 3 imported and 1 rejected. The list's totals therefore grow by 3
        // and 4 for each log row, for example 6 imported for two rows.
        for (int processado : logs)
            exec(QStringLiteral(
                     "INSERT INTO ORBIS_FIN.LOG_RETORNO (ID_LOG_RETORNO, SEQUENCIAL_RETORNO, IMPORTADOS, "
                     "REJEITADOS, EXCLUIDO, PROCESSADO) VALUES (%1, %2, 3, 1, NULL, %3)")
                     .arg(qint64(main().nextValue(QStringLiteral("ORBIS_FIN.SQ_LOG_RETORNO"))))
                     .arg(qint64(chave))
                     .arg(processado));
        return chave;
    }
    void localiza() { lista->B_Localiza.Click(); }
    bool seleciona(double chave) {
        // Locate moves the current record to the return and returns false when it is not in the
        // list.
        return lista->Main_CDS.Locate(QStringLiteral("SEQUENCIAL_RETORNO"), {chave});
    }
    int existe(const char *table, double chave) {
        // Counts a table's rows for one return. Used to see whether a return or its log rows are
        // still there.
        return count(QStringLiteral("SELECT COUNT(*) FROM ORBIS_FIN.%1 WHERE SEQUENCIAL_RETORNO = %2")
                         .arg(QString::fromLatin1(table))
                         .arg(qint64(chave)));
    }
};
COBRANCA_DATABASE_TEST_SUITE(ArquivoRetorno);

TEST_P(ArquivoRetorno, opensOnTheSessionCompanyAndDefaultBankAndListsWithEveryColumnAndRule) {
    // Pending has one unprocessed log; processed has one processed log out of two; the set-aside
    // one has EXCLUIDO 1. The other two fall outside the default bank or date.
    const double pendente = retorno(1, 237, 0, {0, 0}, {0});
    const double processado = retorno(1, 237, 0, {0}, {0, 1});
    const double excluido = retorno(1, 237, 1, {1}, {});
    const double outroBanco = retorno(1, 341, 0, {}, {});
    const double ontem = retorno(1, 237, 0, {}, {}, QDate::currentDate().addDays(-1).toString(Qt::ISODate));
    abreLista();
    EXPECT_EQ(lista->EmpresaSelecionada(), 1);
    EXPECT_TRUE(lista->comboEmpresas.Text().startsWith(QStringLiteral("(01) ")));
    EXPECT_EQ(lista->comboEmpresas.Items.first(), QStringLiteral("< Todas >"));
    EXPECT_EQ(lista->nedtCodBanco.Text(), QStringLiteral("237"));
    EXPECT_EQ(lista->lblBanco.Caption(), QStringLiteral("BANCO BRADESCO S.A."));
    EXPECT_FALSE(lista->Main_CDS.Active()); // closed until the user searches

    Dialogos d;
    DialogsScope scope(d);
    // Only the three of bank 237 dated today are listed, so both the bank and the date filters
    // apply.
    localiza(); // today only, initial date equal to the final date
    ClientDataSet &l = lista->Main_CDS;
    ASSERT_EQ(l.RecordCount(), 3);
    // The set-aside return was created last and comes first.
    EXPECT_EQ(l.FieldByName(QStringLiteral("SEQUENCIAL_RETORNO")).AsFloat(), excluido); // newest first
    const auto situacao = [&](double chave) {
        EXPECT_TRUE(seleciona(chave));
        return l.FieldByName(QStringLiteral("SITUACAO")).AsString();
    };
    EXPECT_EQ(situacao(pendente), QStringLiteral("Pendente"));
    // A pending return's single log gives 3 imported and 3 + 1 = 4 in total.
    EXPECT_EQ(l.FieldByName(QStringLiteral("REGISTROS_IMPORTADOS")).AsFloat(), 3);
    EXPECT_EQ(l.FieldByName(QStringLiteral("TOTAL_REGISTROS")).AsFloat(), 4);
    EXPECT_EQ(l.FieldByName(QStringLiteral("NOME_BANCO")).AsString(), QStringLiteral("BANCO BRADESCO S.A."));
    // CorTextoLinha takes a zero-based row while RecNo is one-based. The colours are red for
    // pending, black for processed and grey for set aside.
    EXPECT_EQ(lista->CorTextoLinha(l.RecNo() - 1), QStringLiteral("#ff0000"));
    EXPECT_EQ(situacao(processado), QStringLiteral("Processada"));
    EXPECT_EQ(l.FieldByName(QStringLiteral("REGISTROS_IMPORTADOS")).AsFloat(), 6);
    EXPECT_EQ(lista->CorTextoLinha(l.RecNo() - 1), QStringLiteral("#000000"));
    EXPECT_EQ(situacao(excluido), QStringLiteral("Excluída"));
    EXPECT_EQ(lista->CorTextoLinha(l.RecNo() - 1), QStringLiteral("#808080"));
    EXPECT_FALSE(seleciona(outroBanco));
    EXPECT_FALSE(seleciona(ontem));

    // Moving the start date back one day brings yesterday's return into the list.
    lista->cxDataInicial.setDate(QDate::currentDate().addDays(-1));
    localiza();
    EXPECT_TRUE(seleciona(ontem));

    // "< Todas >" compares the return's company with 0: nothing.
    lista->SelecionaEmpresa(0);
    localiza();
    EXPECT_EQ(l.RecordCount(), 0);
    // The empty search raises no dialog.
    EXPECT_TRUE(d.shown.empty());

    // The columns and their band.
    QStringList registros;
    for (const GridColumn &c : lista->cxGrid1.Columns)
        if (c.band == u"Registros") registros << c.caption;
    EXPECT_EQ(registros, (QStringList{QStringLiteral("Importados"), QStringLiteral("Rejeitados"),
                                      QStringLiteral("Ignorado"), QStringLiteral("Total")}));
}

TEST_P(ArquivoRetorno, aFinalDateBeforeTheInitialDateIsRefused) {
    abreLista();
    lista->cxDataInicial.setDate(QDate(2030, 2, 2));
    lista->cxDataFinal.setDate(QDate(2030, 2, 1));
    Dialogos d;
    d.expectMessage(
        QStringLiteral("A Data Inicial não poderá ser maior que a Data Final! Por favor, verifique! "));
    DialogsScope scope(d);
    EXPECT_THROW(localiza(), SilentAbort);
    EXPECT_TRUE(d.failures.isEmpty());
    EXPECT_TRUE(d.allAnswered());
}

TEST_P(ArquivoRetorno, aNewReturnNeedsAKnownBankAndTakesItsDefaults) {
    abreLista();
    {
        // An unknown bank code must stop B_Novo before any form opens or row is written.
        lista->nedtCodBanco.setText(QStringLiteral("999"));
        Dialogos d;
        d.expectMessage(QStringLiteral("O Banco informado (999) não foi localizado !\r\r"
                                       "Informe um Banco válido para processar um novo retorno."));
        DialogsScope scope(d);
        int telas = 0;
        // Every modal form shown is counted and cancelled. A count of 0 shows the detail screen
        // never opened.
        ModalRunnerScope runner([&](Form &f) {
            ++telas;
            f.setModalResult(ModalResult::Cancel);
        });
        EXPECT_THROW(lista->B_Novo.Click(), SilentAbort);
        EXPECT_TRUE(d.failures.isEmpty()) << d.failures.join(u'\n').toStdString();
        EXPECT_EQ(telas, 0);
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM ORBIS_FIN.RETORNO")), 0);
    }
    lista->nedtCodBanco.setText(QStringLiteral("237"));
    // The code is typed and the field is left before the new return, as a user would do.
    lista->nedtCodBanco.Exit();
    Dialogos d;
    DialogsScope scope(d);
    // The detail screen is opened and closed without doing anything, so only the row written by
    // B_Novo is checked.
    novoRetorno([](returns::TF_ArquivoRetornoDetalhe &) {});
    Query q(main(),
            QStringLiteral(
                "SELECT CODIGO_EMPRESA, CODIGO_BANCO, NOME_ARQUIVO, EXCLUIDO, DATA FROM ORBIS_FIN.RETORNO"));
    q.Open();
    ASSERT_EQ(q.RecordCount(), 1);
    EXPECT_EQ(q.Fields(0).AsFloat(), 1);
    EXPECT_EQ(q.Fields(1).AsFloat(), 237);
    EXPECT_EQ(q.Fields(2).AsString(), QStringLiteral(".")); // a blank file name is stored as "."
    EXPECT_EQ(q.Fields(3).AsInteger(), 0);
    EXPECT_EQ(q.Fields(4).AsDateTime().date(), QDate::currentDate());
    // The list takes company 1's default return folder while creating the return.
    EXPECT_EQ(lista->DiretorioRetorno, QDir::homePath() + QStringLiteral("/cobranca/empresa1/retorno"));
    EXPECT_TRUE(d.shown.empty());
}

TEST_P(ArquivoRetorno, settingAsideFollowsItsRulesAndAReturnWithoutLinesIsDeleted) {
    const QString yaExcluido = QStringLiteral("ATENÇÃO: Esse Retoro já esta Excluído/Ignorado!");
    const QString processado = QStringLiteral("ATENÇÃO: Não é possível excluir um retorno já processado!");
    const QString comLinhas =
        QStringLiteral("ATENÇÃO: Este retorno não poderá ser excluido enquanto possuir arquivo importado!\r"
                       "Excluir os itens importados antes de prosseguir com a exclusão desta retorno.");
    const QString ignorar = QStringLiteral(
        "Deseja realmente Ignorar/Excluir esse Retorno?\r\rOBS: ESSE RETORNO SERÁ IGNORADO POR COMPLETO!");
    const struct {
        const char *name;
        int excluido;
        std::vector<int> linhas, logs;
        std::vector<std::pair<QString, ModalResult>> messages;
        bool aborts;
        int retornoExcluido; // -1: the return is deleted
        int logExcluido;     // EXCLUIDO of its log rows afterwards (-1: none left)
    } cases[] = {
        {"already set aside", 1, {1}, {0}, {{yaExcluido, ModalResult::Ok}}, true, 1, 0},
        {"processed", 0, {1}, {1}, {{processado, ModalResult::Ok}}, true, 0, 0},
        {"a line still counted", 0, {1, 0}, {0}, {{comLinhas, ModalResult::Ok}}, true, 0, 0},
        {"all lines set aside, No", 0, {1, 1}, {0}, {{ignorar, ModalResult::No}}, true, 0, 0},
        {"all lines set aside, Yes", 0, {1, 1}, {0}, {{ignorar, ModalResult::Yes}}, false, 1, 2},
        {"no lines: deleted with its log",
         0,
         {},
         {0},
         {{ui::msgExcluirRegistro, ModalResult::Yes}},
         false,
         -1,
         -1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const double chave = retorno(1, 237, c.excluido, c.linhas, c.logs);
        abreLista();
        localiza();
        ASSERT_TRUE(seleciona(chave));
        Dialogos d;
        for (const auto &[text, answer] : c.messages)
            d.expectMessage(text, answer);
        DialogsScope scope(d);
        if (c.aborts)
            EXPECT_THROW(lista->B_Exclui.Click(), SilentAbort);
        else
            EXPECT_NO_THROW(lista->B_Exclui.Click());
        EXPECT_TRUE(d.failures.isEmpty()) << d.failures.join(u'\n').toStdString();
        EXPECT_TRUE(d.allAnswered());
        if (c.retornoExcluido < 0) {
            EXPECT_EQ(existe("RETORNO", chave), 0);
        } else {
            EXPECT_EQ(
                scalar(QStringLiteral("SELECT EXCLUIDO FROM ORBIS_FIN.RETORNO WHERE SEQUENCIAL_RETORNO = %1")
                           .arg(qint64(chave)))
                    .toInt(),
                c.retornoExcluido);
            // After the action the list is still on the same return.
            EXPECT_EQ(lista->Main_CDS.FieldByName(QStringLiteral("SEQUENCIAL_RETORNO")).AsFloat(), chave);
        }
        if (c.logExcluido < 0)
            EXPECT_EQ(existe("LOG_RETORNO", chave), 0);
        else
            EXPECT_EQ(
                scalar(QStringLiteral("SELECT COALESCE(MAX(EXCLUIDO), 0) FROM ORBIS_FIN.LOG_RETORNO WHERE "
                                      "SEQUENCIAL_RETORNO = %1")
                           .arg(qint64(chave)))
                    .toInt(),
                c.logExcluido);
    }
}

TEST_P(ArquivoRetorno, theDataControlsDeleteRefusesProcessedReturnsAndReturnsWithLines) {
    const struct {
        const char *name;
        std::vector<int> linhas, logs;
        QString message;
    } cases[] = {
        {"processed",
         {},
         {1},
         QStringLiteral("ATENÇÃO: Este retorno já foi processado e não poderá ser excluido!")},
        {"with lines",
         {1},
         {0},
         QStringLiteral("ATENÇÃO: Este retorno não poderá ser excluido enquanto possuir arquivo importado!")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const double chave = retorno(1, 237, 0, c.linhas, c.logs);
        abreLista();
        localiza();
        ASSERT_TRUE(seleciona(chave));
        Dialogos d;
        // The generic confirmation comes first and the refusal after it, so the refusal happens
        // after the user has said Yes.
        d.expectMessage(ui::msgExcluirRegistro, ModalResult::Yes).expectMessage(c.message);
        DialogsScope scope(d);
        EXPECT_THROW(lista->sgDataControl1.Delete(), SilentAbort);
        EXPECT_TRUE(d.failures.isEmpty()) << d.failures.join(u'\n').toStdString();
        EXPECT_EQ(existe("RETORNO", chave), 1);
        EXPECT_EQ(existe("LOG_RETORNO", chave), 1);
        // No transaction is left open after the aborted delete.
        EXPECT_FALSE(main().inTransaction());
        EXPECT_TRUE(lista->Main_CDS.Locate(QStringLiteral("SEQUENCIAL_RETORNO"), {chave}));
    }
}

TEST_P(ArquivoRetorno, theWarningLooksAtEveryBankAndDateOfTheSelectedCompany) {
    abreLista();
    EXPECT_FALSE(lista->gbAtencao.Visible());
    // Processed, from another company and set aside: none of these three counts as pending for
    // company 1.
    retorno(1, 341, 0, {}, {1}, QStringLiteral("2020-01-01T10:00:00")); // processed
    retorno(2, 237, 0, {}, {});                                         // another company
    retorno(1, 237, 1, {}, {});                                         // set aside
    lista->AtualizaAtencao();
    EXPECT_FALSE(lista->gbAtencao.Visible());
    // A pending return of another bank from long ago turns the warning on, so the warning ignores
    // the list's bank and date filters.
    retorno(1, 341, 0, {}, {0}, QStringLiteral("2020-01-01T10:00:00")); // pending, other bank, long ago
    lista->AtualizaAtencao();
    EXPECT_TRUE(lista->gbAtencao.Visible());
    EXPECT_TRUE(lista->btnVerificarCasos.Enabled());
    lista->SelecionaEmpresa(2);
    lista->comboEmpresasExit();
    EXPECT_TRUE(lista->gbAtencao.Visible()); // company 2's return has no log: pending too
    // Once company 2's only return is set aside, nothing pending is left and the warning goes
    // away.
    exec(QStringLiteral("UPDATE ORBIS_FIN.RETORNO SET EXCLUIDO = 1 WHERE CODIGO_EMPRESA = 2"));
    lista->comboEmpresasExit();
    EXPECT_FALSE(lista->gbAtencao.Visible());
}

TEST_P(ArquivoRetorno, theReturnFolderIsKeptPerCompany) {
    abreLista();
    // Setting company 2's folder also changes the list's current folder.
    lista->SetarDiretorioRetorno(QStringLiteral("/dados/retornos/empresa2"), 2);
    EXPECT_EQ(lista->DiretorioRetorno, QStringLiteral("/dados/retornos/empresa2"));
    EXPECT_EQ(lista->PegarDiretorioRetorno(2), QStringLiteral("/dados/retornos/empresa2"));
    EXPECT_EQ(lista->PegarDiretorioRetorno(1),
              QDir::homePath() + QStringLiteral("/cobranca/empresa1/retorno"));
    // A company with no folder and no default gives an empty string.
    EXPECT_EQ(lista->PegarDiretorioRetorno(77), QString());
}
