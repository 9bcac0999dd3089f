// The screen templates: rights gating of the list screen's buttons, the filter menu items, the
// provider-flag helpers, and the dialog for changes the database refused.

#include "UiDatabase.h"
#include "erp/Routines.h"
#include "platform/Errors.h"
#include "ui/C_EntryGrid7.h"
#include "ui/C_Single_Form.h"
#include "ui/RecError.h"

using namespace platform;
using namespace ui;

namespace {

struct TF_Clientes : TCF_EntryGrid7 {
    TF_Clientes()
        : TCF_EntryGrid7(session::mainConnection(), QStringLiteral("ORBIS.CLIENTE_TESTE"),
                         QStringLiteral("TF_Clientes")) {
        Main_QRY.setSQL(
            QStringLiteral("SELECT CODIGO, NOME, CIDADE FROM ORBIS.CLIENTE_TESTE WHERE CODIGO <= :ATE "
                           "ORDER BY CODIGO"));
        Main_QRY.ParamByName(QStringLiteral("ATE")).setAsInteger(100);
    }
    void Main_CDSAfterOpen() override {
        SetFlagKey(Main_CDS, {QStringLiteral("CODIGO")});
        TCF_EntryGrid7::Main_CDSAfterOpen();
    }
};

struct Filtro : Component, TFiltro {
    using Component::Component;
    void Localiza() override { ++searches; }
    void LimparFiltro() override { ++clears; }
    int searches = 0, clears = 0;
};

} // namespace

class EntryGrid : public UiDatabase {
protected:
    // A rights row for the session's user: general (program empty) or for one screen; -1 is Null.
    void rights(const QString &program, int noInsert, int noUpdate, int noDelete) {
        Query q(main(), QStringLiteral("INSERT INTO ORBIS.DIREITOS_USUARIO (USUARIO, PROGRAMA, NO_INSERT, "
                                       "NO_UPDATE, NO_DELETE) VALUES (:u, :p, :i, :a, :d)"));
        q.ParamByName(QStringLiteral("u")).setAsString(erp::Routines(main()).sessionUser());
        q.ParamByName(QStringLiteral("p")).setValue(program.isEmpty() ? QVariant() : QVariant(program));
        const auto value = [](int v) { return v < 0 ? QVariant() : QVariant(v); };
        q.ParamByName(QStringLiteral("i")).setValue(value(noInsert));
        q.ParamByName(QStringLiteral("a")).setValue(value(noUpdate));
        q.ParamByName(QStringLiteral("d")).setValue(value(noDelete));
        q.ExecSQL();
    }
};
COBRANCA_DATABASE_TEST_SUITE(EntryGrid);

TEST_P(EntryGrid, buttonsFollowTheUsersRightsAndWhetherThereIsARecord) {
    const struct {
        const char *name;
        int general[3]; // NO_INSERT, NO_UPDATE, NO_DELETE; -2: no row
        int screen[3];  // the screen's own row; -2: no row
        bool rows;
        bool hideExclui; // the screen hides its delete button
        bool novo, altera, exclui, print;
    } cases[] = {
        {"no rights rows", {-2}, {-2}, true, false, true, true, true, true},
        {"no records", {-2}, {-2}, false, false, true, false, false, false},
        {"delete denied", {0, 0, 1}, {-2}, true, false, true, true, false, true},
        {"insert and update denied", {1, 1, -1}, {-2}, true, false, false, false, true, true},
        {"the screen's row wins", {1, 1, 1}, {0, 0, -1}, true, false, true, true, true, true},
        {"the screen's row denies", {0, 0, 0}, {0, 0, 1}, true, false, true, true, false, true},
        {"delete denied on a hidden button", {0, 0, 1}, {-2}, true, true, true, true, false, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        exec(QStringLiteral("DELETE FROM ORBIS.DIREITOS_USUARIO"));
        if (c.general[0] != -2) rights(QString(), c.general[0], c.general[1], c.general[2]);
        if (c.screen[0] != -2) rights(QStringLiteral("TF_Clientes"), c.screen[0], c.screen[1], c.screen[2]);
        TF_Clientes tela;
        tela.Main_QRY.ParamByName(QStringLiteral("ATE")).setAsInteger(c.rows ? 100 : 0);
        if (c.hideExclui) tela.B_Exclui.setVisible(false);
        tela.Show();
        ASSERT_TRUE(tela.Main_CDS.Active());
        EXPECT_EQ(tela.B_Novo.Enabled(), c.novo);
        EXPECT_EQ(tela.B_Altera.Enabled(), c.altera);
        EXPECT_EQ(tela.B_Exclui.Enabled(), c.exclui);
        EXPECT_EQ(tela.B_Print.Enabled(), c.print);
        EXPECT_EQ(tela.Novo1.Enabled(), c.novo);
        EXPECT_EQ(tela.Altera1.Enabled(), c.altera);
        EXPECT_EQ(tela.Exclui1.Enabled(), c.exclui);
        EXPECT_EQ(tela.Imprime1.Enabled(), c.print);
    }
}

TEST_P(EntryGrid, buttonsAreRefreshedWhenTheLastRecordGoesAndDeniedOnesStayOff) {
    rights(QString(), 0, 0, 1);
    TF_Clientes tela;
    tela.Main_QRY.ParamByName(QStringLiteral("ATE")).setAsInteger(1);
    tela.Show();
    ASSERT_TRUE(tela.B_Altera.Enabled());
    tela.Main_CDS.Delete(); // the screen's own delete path, not through the denied button
    EXPECT_FALSE(tela.B_Altera.Enabled());
    EXPECT_FALSE(tela.B_Print.Enabled());
    tela.Main_CDS.Append();
    tela.Main_CDS.FieldByName(QStringLiteral("CODIGO")).setAsInteger(50);
    tela.Main_CDS.Post();
    EXPECT_TRUE(tela.B_Altera.Enabled());
    EXPECT_FALSE(tela.B_Exclui.Enabled());
    EXPECT_FALSE(tela.Exclui1.Enabled());
}

TEST_P(EntryGrid, anErrorReadingTheRightsPropagatesAndTheDataStaysClosed) {
    main().execute(QStringLiteral("DROP TABLE ORBIS.DIREITOS_USUARIO"));
    TF_Clientes tela;
    EXPECT_THROW(tela.Show(), DatabaseError);
    EXPECT_FALSE(tela.Main_CDS.Active());
}

TEST_P(EntryGrid, aRefusedChangeOpensTheDialogAndTheChosenActionDecides) {
    TF_Clientes tela;
    tela.Show();
    // Another user removes the row this screen is changing.
    ASSERT_TRUE(tela.Main_CDS.Locate(QStringLiteral("CODIGO"), {2}));
    tela.Main_CDS.Edit();
    tela.Main_CDS.FieldByName(QStringLiteral("NOME")).setAsString(QStringLiteral("BRUNA"));
    tela.Main_CDS.Post();
    exec(QStringLiteral("DELETE FROM ORBIS.CLIENTE_TESTE WHERE CODIGO = 2"));

    {
        ScriptedForms person;
        person.then([](Form &f) {
            auto &dlg = dynamic_cast<TReconcileErrorForm &>(f);
            EXPECT_EQ(dlg.Caption(), QStringLiteral("Erro"));
            EXPECT_EQ(dlg.UpdateType.Caption(), QStringLiteral("Modificado"));
            EXPECT_FALSE(dlg.ErrorMsg.Caption().isEmpty());
            const auto visible = dlg.VisibleFields();
            ASSERT_EQ(visible.size(), 1u); // only the changed field
            EXPECT_EQ(visible[0]->FieldName.toUpper(), QStringLiteral("NOME"));
            EXPECT_EQ(TReconcileErrorForm::DisplayValue(visible[0]->NewValue), QStringLiteral("BRUNA"));
            dlg.CancelButton.Click();
        });
        EXPECT_THROW(tela.Main_CDS.ApplyUpdates(), Error); // cancelled: the whole apply aborts
        EXPECT_EQ(tela.Main_CDS.ChangeCount(), 1);
    }
    {
        ScriptedForms person;
        person.then([](Form &f) {
            auto &dlg = dynamic_cast<TReconcileErrorForm &>(f);
            dlg.ActionGroup.setItemIndex(int(dlg.ActionGroup.Items.indexOf(QStringLiteral("Ignorar"))));
            dlg.IgnoreButton.Click();
        });
        EXPECT_EQ(tela.Main_CDS.ApplyUpdates(), 1); // skipped: stays pending, nothing raised
        EXPECT_EQ(person.shown, 1);
    }
}

TEST_P(EntryGrid, correctingARefusedInsertSendsTheEditedValuesOnTheNextApply) {
    TF_Clientes tela;
    tela.Show();
    tela.Main_CDS.Append();
    tela.Main_CDS.FieldByName(QStringLiteral("CODIGO")).setAsInteger(1); // taken
    tela.Main_CDS.FieldByName(QStringLiteral("NOME")).setAsString(QStringLiteral("NOVO"));
    tela.Main_CDS.Post();
    ScriptedForms person;
    person.then([](Form &f) {
        auto &dlg = dynamic_cast<TReconcileErrorForm &>(f);
        EXPECT_EQ(dlg.UpdateType.Caption(), QStringLiteral("Inserido"));
        dlg.EditValue(QStringLiteral("CODIGO"), 99);
        dlg.ActionGroup.setItemIndex(int(dlg.ActionGroup.Items.indexOf(QStringLiteral("Corrigir"))));
        dlg.IgnoreButton.Click();
    });
    EXPECT_EQ(tela.Main_CDS.ApplyUpdates(), 1);
    EXPECT_EQ(tela.Main_CDS.ApplyUpdates(), 0);
    EXPECT_EQ(count(QStringLiteral("CODIGO = 99 AND NOME = 'NOVO'")), 1);
}

TEST(ReconcileErrorForm, valuesReadAsTheirKindAndUnsentOnesAsUnchanged) {
    const struct {
        QVariant value;
        bool sent;
        const char *shown;
    } cases[] = {{QByteArray("\x01\x02"), true, "(Binary)"},
                 {QVariantList{1, 2}, true, "(Array)"},
                 {QVariantMap{{QStringLiteral("a"), 1}}, true, "(ADT)"},
                 {QStringLiteral("x"), false, "<Inalterado>"},
                 {QStringLiteral("Ação"), true, "Ação"}};
    for (const auto &c : cases)
        EXPECT_EQ(TReconcileErrorForm::DisplayValue(c.value, c.sent), QString::fromUtf8(c.shown));
}

TEST(GlobalForm, setFlagKeyKeepsWhereOnTheKeysAloneAndSetFlagFieldSetsExactFlags) {
    ClientDataSet data;
    data.CreateDataSet({{QStringLiteral("EMPRESA"), FieldType::Integer},
                        {QStringLiteral("CODIGO"), FieldType::Integer},
                        {QStringLiteral("NOME"), FieldType::String, 30},
                        {QStringLiteral("TOTAL"), FieldType::Float}});
    data.FieldByName(QStringLiteral("NOME")).ProviderFlags |= pfInKey;
    TCF_Global_Form7::SetFlagKey(data, {QStringLiteral("empresa"), QStringLiteral("CODIGO")});
    for (const char *key : {"EMPRESA", "CODIGO"})
        EXPECT_EQ(data.FieldByName(QString::fromLatin1(key)).ProviderFlags &
                      (pfInUpdate | pfInWhere | pfInKey),
                  pfInUpdate | pfInWhere | pfInKey)
            << key;
    for (const char *other : {"NOME", "TOTAL"}) {
        EXPECT_FALSE(data.FieldByName(QString::fromLatin1(other)).ProviderFlags & (pfInWhere | pfInKey))
            << other;
        EXPECT_TRUE(data.FieldByName(QString::fromLatin1(other)).ProviderFlags & pfInUpdate) << other;
    }
    TCF_Global_Form7::SetFlagField(data, {QStringLiteral("TOTAL")}, 0);
    EXPECT_EQ(data.FieldByName(QStringLiteral("TOTAL")).ProviderFlags, 0);
}

TEST(SingleForm, filterMenuItemsRunTheScreensFilterOrAreHiddenWithoutOne) {
    TCF_Single_Form7 sem;
    sem.Show();
    EXPECT_FALSE(sem.Localizar.Visible());
    EXPECT_FALSE(sem.LimparFiltro.Visible());

    TCF_Single_Form7 com;
    Filtro filtro(QStringLiteral("Filtro"), &com.Panel_ToolBar);
    com.Show();
    ASSERT_TRUE(com.Localizar.Visible());
    com.Localizar.Click();
    com.LimparFiltro.Click();
    com.LimparFiltro.Click();
    EXPECT_EQ(filtro.searches, 1);
    EXPECT_EQ(filtro.clears, 2);
    com.Sair1.Click();
    EXPECT_FALSE(com.Showing());
}
