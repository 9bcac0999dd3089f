// The data control: the screen's buttons bound to the main dataset and the detail form, with the
// buttons' own handlers chained, the questions asked and the database written.

#include "UiDatabase.h"
#include "platform/ClientDataSet.h"
#include "platform/Dialogs.h"
#include "platform/Errors.h"
#include "ui/sgDataControl.h"

using namespace platform;
using namespace ui;

namespace {

struct Detalhe : Form {
    Detalhe() : Form(QStringLiteral("F_Detalhe")) {}
    DBEdit E_Nome{QStringLiteral("E_Nome"), this};
    Button B_Grava{QStringLiteral("B_Grava"), this};
    Button B_GravaNovo{QStringLiteral("B_GravaNovo"), this};
};

} // namespace

class DataControl : public UiDatabase {
protected:
    void SetUp() override {
        UiDatabase::SetUp();
        if (IsSkipped()) return;
        query = std::make_unique<Query>(main(), QStringLiteral("SELECT CODIGO, NOME FROM ORBIS.CLIENTE_TESTE "
                                                               "ORDER BY CODIGO"));
        provider = std::make_unique<Provider>(*query, QStringLiteral("ORBIS.CLIENTE_TESTE"));
        provider->keyFields = {QStringLiteral("CODIGO")};
        cds.setProvider(provider.get());
        control.MainTable = &cds;
        control.FormDetail = [this] {
            auto form = std::make_unique<Detalhe>();
            detalhe = form.get();
            form->E_Nome.DataSource = &cds;
            form->E_Nome.DataField = QStringLiteral("NOME");
            control.setButtonPost(&form->B_Grava);
            control.setButtonPostInsert(&form->B_GravaNovo);
            control.setFirstTabField(&form->E_Nome);
            return form;
        };
        B_Novo.OnClick = [this] { log << QStringLiteral("novo:") + stateName(); };
        B_Altera.OnClick = [this] { log << QStringLiteral("altera:") + stateName(); };
        B_Exclui.OnClick = [this] { log << QStringLiteral("exclui"); };
        control.setButtonInsert(&B_Novo);
        control.setButtonEdit(&B_Altera);
        control.setButtonDelete(&B_Exclui);
    }
    void TearDown() override {
        control.MainTable = nullptr;
        cds.Close();
        UiDatabase::TearDown();
    }
    QString stateName() const {
        return cds.State() == DataSetState::Insert ? QStringLiteral("insert")
               : cds.State() == DataSetState::Edit ? QStringLiteral("edit")
                                                   : QStringLiteral("browse");
    }
    void name(const QString &n) {
        detalhe->E_Nome.setText(n);
        detalhe->E_Nome.Exit();
    }
    std::unique_ptr<Query> query;
    std::unique_ptr<Provider> provider;
    ClientDataSet cds;
    Form tela{QStringLiteral("TF_Clientes")};
    Button B_Novo{QStringLiteral("B_Novo"), &tela};
    Button B_Altera{QStringLiteral("B_Altera"), &tela};
    Button B_Exclui{QStringLiteral("B_Exclui"), &tela};
    TsgDataControl control{QStringLiteral("sgDataControl1")};
    Detalhe *detalhe = nullptr;
    QStringList log;
};
COBRANCA_DATABASE_TEST_SUITE(DataControl);

TEST_P(DataControl, newShowsTheDetailFormOnTheFirstFieldAndSaveWritesTheRowAndCloses) {
    ScriptedForms person;
    person.then([&](Form &f) {
        EXPECT_EQ(f.ActiveControl, &detalhe->E_Nome);
        EXPECT_EQ(cds.State(), DataSetState::Insert);
        cds.FieldByName(QStringLiteral("CODIGO")).setAsInteger(20);
        name(QStringLiteral("EVA"));
        detalhe->B_GravaNovo.Click(); // saves and starts the next record in the same form
        EXPECT_EQ(cds.State(), DataSetState::Insert);
        cds.FieldByName(QStringLiteral("CODIGO")).setAsInteger(21);
        name(QStringLiteral("FABIO"));
        detalhe->B_Grava.Click();
        EXPECT_FALSE(f.Showing());
    });
    B_Novo.Click();
    EXPECT_EQ(log, QStringList{QStringLiteral("novo:browse")}); // own handler first, before the insert
    EXPECT_EQ(count(QStringLiteral("CODIGO IN (20, 21) AND NOME IN ('EVA', 'FABIO')")), 2);
    EXPECT_EQ(cds.ChangeCount(), 0);
    EXPECT_EQ(person.unexpected, 0);
}

TEST_P(DataControl, closingTheDetailFormWithUnsavedChangesAsksAndTheAnswerDecides) {
    const struct {
        ModalResult answer;
        bool stillOpen;
        DataSetState state;
        const char *nomeNoBanco;
    } cases[] = {
        {ModalResult::Cancel, true, DataSetState::Edit, "ANA"},
        {ModalResult::No, false, DataSetState::Browse, "ANA"},
        {ModalResult::Yes, false, DataSetState::Browse, "ANITA"},
    };
    control.OpenDataSet();
    for (const auto &c : cases) {
        ScriptedDialogs d;
        d.expectMessage(msgGravarAlterados, c.answer);
        DialogsScope scope(d);
        ScriptedForms person;
        person.then([&](Form &f) {
            name(QStringLiteral("ANITA"));
            EXPECT_EQ(f.Close(), !c.stillOpen);
            EXPECT_EQ(f.Showing(), c.stillOpen);
            EXPECT_EQ(cds.State(), c.state);
            if (c.stillOpen) {
                EXPECT_EQ(cds.FieldByName(QStringLiteral("NOME")).AsString(), QStringLiteral("ANITA"));
            }
        });
        cds.First();
        B_Altera.Click();
        EXPECT_TRUE(d.allAnswered());
        EXPECT_TRUE(d.failures.isEmpty()) << d.failures.join(u'\n').toStdString();
        EXPECT_EQ(count(QStringLiteral("CODIGO = 1 AND NOME = '") + QString::fromUtf8(c.nomeNoBanco) + u'\''),
                  1);
        if (cds.State() != DataSetState::Browse) cds.Cancel();
    }
    // The own handler runs after the detail form: the record kept open by Cancel is still in edit.
    EXPECT_EQ(log.first(), QStringLiteral("altera:edit"));
}

TEST_P(DataControl, deleteAsksFirstAndAFailedDeleteLeavesTheRowsAsTheyWere) {
    control.OpenDataSet();
    ScriptedDialogs d;
    d.expectMessage(msgExcluirRegistro, ModalResult::No)
        .expectMessage(msgExcluirRegistro, ModalResult::Yes)
        .expectMessage(msgExcluirRegistro, ModalResult::Yes);
    DialogsScope scope(d);

    B_Exclui.Click(); // No
    EXPECT_EQ(cds.RecordCount(), 6);
    B_Exclui.Click(); // Yes: the first row goes
    EXPECT_EQ(count(QStringLiteral("CODIGO = 1")), 0);
    EXPECT_EQ(cds.RecordCount(), 5);
    EXPECT_EQ(log, (QStringList{QStringLiteral("exclui"), QStringLiteral("exclui")}));

    // Another user already removed the current row: the delete fails and is undone here.
    ASSERT_TRUE(cds.Locate(QStringLiteral("CODIGO"), {2}));
    exec(QStringLiteral("DELETE FROM ORBIS.CLIENTE_TESTE WHERE CODIGO = 2"));
    EXPECT_THROW(B_Exclui.Click(), Error);
    EXPECT_EQ(cds.RecordCount(), 5);
    EXPECT_EQ(cds.ChangeCount(), 0);
    EXPECT_FALSE(main().inTransaction());
    EXPECT_EQ(log.size(), 2); // the own handler does not run after a failure
    EXPECT_TRUE(d.allAnswered());
}
