// The lookup forms and the lookup button: captions and search columns, the search word always
// bound (a quote or a piece of SQL in it finds nothing and breaks nothing), packets and order in
// the database, and the button's pick, typed-code check and parameters.

#include "UiDatabase.h"
#include "platform/Dialogs.h"
#include "platform/Values.h"
#include "ui/C_PesquisaGlobal7.h"
#include "ui/C_PesquisaGlobal_sg.h"
#include "ui/sgPesquisa.h"

#include <QtCore/qnamespace.h>

using namespace platform;
using namespace ui;

namespace {

const QString clientes = QStringLiteral(
    "SELECT CODIGO \"Conta\", NOME \"Nome\", CIDADE \"Cidade\" FROM ORBIS.CLIENTE_TESTE ORDER BY CODIGO");

QStringList column(DataSet &data, int index) {
    QStringList out;
    for (int r = 0; r < data.RecordCount(); ++r)
        out << VarToStr(data.valueAt(r, index));
    return out;
}

// Packet mode: every remaining packet fetched.
QStringList allCodes(TF_PesquisaGlobal_sg &form) {
    while (form.FetchMore()) {
    }
    return column(form.cdsPesquisa, 0);
}

} // namespace

TEST(Pesquisa, captionsAreTakenFromTheQueryOnceEachAndRemovedFromItsText) {
    const struct {
        const char *sql;
        QStringList campos;
        const char *select;
    } cases[] = {
        {R"(SELECT C "Conta", N "Nome", I "ID" FROM T)", {"Conta", "Nome", "ID"}, "SELECT C , N , I  FROM T"},
        {R"(SELECT F "Nome Fantasia", N "Nome" FROM T)", {"Nome Fantasia"}, "SELECT F , N  FROM T"},
        {R"(SELECT N "Nome" FROM T WHERE X = 'a "b"')", {"Nome"}, R"(SELECT N  FROM T WHERE X = 'a "b"')"},
    };
    for (const auto &c : cases) {
        const TCaptions t = SeparaCaptions(QString::fromUtf8(c.sql));
        EXPECT_EQ(t.Campos, c.campos) << c.sql;
        EXPECT_EQ(t.Select, QString::fromUtf8(c.select)) << c.sql;
    }
}

TEST(Pesquisa, predicadoKeepsTheWordOutOfTheStatementAndEscapesWildcards) {
    const Dialect &postgres = dialectFor(DialectKind::PostgreSQL);
    const Dialect &sqlite = dialectFor(DialectKind::SQLite);
    const struct {
        const Dialect &dialect;
        TOperador op;
        const char *word, *condicao, *valor;
    } cases[] = {
        {postgres, TOperador::Iniciado, " ab ", "LIKE :PESQUISA_PALAVRA ESCAPE '\\'", "ab%"},
        {postgres, TOperador::Finalizado, "ab", "LIKE :PESQUISA_PALAVRA ESCAPE '\\'", "%ab"},
        {postgres, TOperador::Contendo, "10%_x", "LIKE :PESQUISA_PALAVRA ESCAPE '\\'", "%10\\%\\_x%"},
        {postgres, TOperador::Igual, "O'Brien", "= :PESQUISA_PALAVRA", "O'Brien"},
        {postgres, TOperador::MenorIgual, "5", "<= :PESQUISA_PALAVRA", "5"},
        {postgres, TOperador::Diferente, "x", "<> :PESQUISA_PALAVRA", "x"},
        // LIKE there ignores the case of ASCII letters; GLOB keeps it.
        {sqlite, TOperador::Iniciado, " ab ", "GLOB :PESQUISA_PALAVRA", "ab*"},
        {sqlite, TOperador::Finalizado, "10%_x", "GLOB :PESQUISA_PALAVRA", "*10%_x"},
        {sqlite, TOperador::Contendo, "a*b?[c]", "GLOB :PESQUISA_PALAVRA", "*a[*]b[?][[]c]*"},
        {sqlite, TOperador::Maior, "O'Brien", "> :PESQUISA_PALAVRA", "O'Brien"},
    };
    for (const auto &c : cases) {
        const TPredicado p = Predicado(c.op, QString::fromUtf8(c.word), c.dialect);
        EXPECT_EQ(p.condicao, QString::fromUtf8(c.condicao));
        EXPECT_EQ(p.valor, QString::fromUtf8(c.valor));
    }
    EXPECT_EQ(operadorItens().at(operadorPosicao(TOperador::MaiorIgual) - 1), QStringLiteral(">="));
}

TEST(Pesquisa, parametersAreBoundInOrderOneOccurrenceEach) {
    TsgPesquisa botao;
    TKestrela &k = botao.KestrelaOptions();
    k.setSQL({QStringLiteral("SELECT * FROM T WHERE A = :Cidade OR B = :CIDADE"),
              QStringLiteral("AND C = :EMPRESA AND D = ':NAO' AND E = :DATA")});
    ASSERT_EQ(k.Params.size(), 4u);
    k.Params[0].setAsString(QStringLiteral("O'Brien"));
    k.Params[1].setAsString(QStringLiteral("NATAL"));
    k.ParamByName(QStringLiteral("empresa")).setAsFloat(2.5);
    k.ParamByName(QStringLiteral("DATA")).setAsDate(QDate(2026, 1, 31));
    const TBoundSql b = k.ExpandedSQL();
    EXPECT_EQ(b.sql, QStringLiteral("SELECT * FROM T WHERE A = :KESTRELA_1 OR B = :KESTRELA_2\n"
                                    "AND C = :KESTRELA_3 AND D = ':NAO' AND E = :KESTRELA_4"));
    EXPECT_EQ(b.params.value(QStringLiteral("KESTRELA_1")), QVariant(QStringLiteral("O'Brien")));
    EXPECT_EQ(b.params.value(QStringLiteral("KESTRELA_2")), QVariant(QStringLiteral("NATAL")));
    EXPECT_EQ(b.params.value(QStringLiteral("KESTRELA_3")),
              QVariant(qint64(2))); // whole number, ties to even
    EXPECT_EQ(b.params.value(QStringLiteral("KESTRELA_4")), QVariant(QDate(2026, 1, 31)));
}

class Lookup : public UiDatabase {};
COBRANCA_DATABASE_TEST_SUITE(Lookup);

TEST_P(Lookup, inMemoryTheWordNarrowsTheRowsAtEachKeystrokeAndIsNeverPartOfSql) {
    TF_PesquisaGlobal_sg form;
    ScriptedForms person;
    person.then([&](Form &) {
        EXPECT_EQ(form.ComboBox1.Items, (QStringList{"Conta", "Nome", "Cidade"}));
        EXPECT_EQ(form.ComboBox1.Text(), QStringLiteral("Nome")); // default entry 2
        EXPECT_EQ(form.ComboBox2.Text(), QStringLiteral("Contendo"));
        ASSERT_EQ(form.cxGrid1DBTableView1.Columns.size(), 3u);
        EXPECT_EQ(form.cxGrid1DBTableView1.Columns[2].caption, QStringLiteral("Cidade"));
        EXPECT_TRUE(form.Word_Search.Focused());
        EXPECT_FALSE(form.B_Localiza.Enabled());

        const struct {
            const char *word;
            int combo, op;
            QStringList nomes;
        } steps[] = {
            {"an", 1, 3, {"ANA", "ana maria", "DANIEL"}}, // upper-cased word and column
            {"ana", 1, 1, {"ANA", "ana maria"}},
            {"o'b", 1, 3, {"O'BRIEN"}},
            {"x' OR '1'='1", 1, 3, {}},
            {"100%", 1, 2, {"CARLA 100%"}},
            {"1", 0, 3, {"ANA"}},              // a numeric column compares for equality, not as text
            {"b", 1, 5, {"ANA", "ana maria"}}, // "<" as text, both sides upper-cased
            {"", 1, 3, {"ANA", "BRUNO", "O'BRIEN", "CARLA 100%", "ana maria", "DANIEL"}},
        };
        for (const auto &s : steps) {
            form.ComboBox1.setItemIndex(s.combo);
            form.ComboBox2.setItemIndex(s.op - 1);
            form.Word_Search.setText(QString::fromUtf8(s.word));
            EXPECT_EQ(column(form.cdsPesquisa, 1), s.nomes) << s.word;
        }
        form.Word_Search.setText(QStringLiteral("bruno"));
        form.cxGrid1DBTableView1DblClick();
    });
    const QVariant result =
        form.Open(clientes, 1, 2, operadorPosicao(TOperador::Contendo), pgStyle::pgWordSearch, -1);
    EXPECT_EQ(VarToInt(result), 2);
    EXPECT_EQ(count(QStringLiteral("1 = 1")), 6);
}

TEST_P(Lookup, inPacketsTheDatabaseSearchesAndOrdersWithTheWordBound) {
    TF_PesquisaGlobal_sg form;
    ScriptedForms person;
    person.then([&](Form &) {
        EXPECT_EQ(form.cdsPesquisa.RecordCount(), 2);
        EXPECT_TRUE(form.FetchMore());
        EXPECT_TRUE(form.FetchMore());
        EXPECT_EQ(form.cdsPesquisa.RecordCount(), 6);
        EXPECT_FALSE(form.FetchMore());
        EXPECT_TRUE(form.Lines.contains(marcadorWhere));

        const struct {
            const char *word;
            int op;
            QStringList contas;
        } searches[] = {
            {"o'brien", 1, {"3"}}, {"x' OR '1'='1", 3, {}}, {"'; DELETE FROM ORBIS.CLIENTE_TESTE; --", 3, {}},
            {"%", 3, {"4"}},       {"ANA", 1, {"1", "5"}},
        };
        for (const auto &s : searches) {
            form.ComboBox2.setItemIndex(s.op - 1);
            form.Word_Search.setText(QString::fromUtf8(s.word));
            form.B_Localiza.Click();
            EXPECT_EQ(column(form.cdsPesquisa, 0), s.contas) << s.word;
            const QString statement = form.Lines.join(u'\n');
            EXPECT_TRUE(statement.contains(QStringLiteral(":PESQUISA_PALAVRA")));
            EXPECT_FALSE(statement.contains(QString::fromUtf8(s.word).toUpper())) << statement.toStdString();
        }
        // The order goes to the database and keeps the search.
        form.ComboBox2.setItemIndex(operadorPosicao(TOperador::Contendo) - 1);
        form.Word_Search.setText(QStringLiteral("r"));
        form.B_Localiza.Click();
        EXPECT_EQ(allCodes(form), (QStringList{"2", "3", "4", "5"}));
        form.OrdenaGrade({QStringLiteral("CIDADE")}); // the grid's name for the column
        EXPECT_EQ(form.Lines.last(), QStringLiteral("ORDER BY \"Cidade\" ASC"));
        EXPECT_EQ(form.Lines.filter(marcadorOrderBy).size(), 1);
        EXPECT_EQ(allCodes(form), (QStringList{"5", "2", "3", "4"}));
        form.Cancela1.Click();
    });
    const QVariant result =
        form.Open(clientes, 1, 2, operadorPosicao(TOperador::Iniciado), pgStyle::pgWordSearch, 2);
    EXPECT_TRUE(VarIsNull(result));
    EXPECT_EQ(count(QStringLiteral("1 = 1")), 6);
}

// Every operator and letter-case mode, on words with accents, mixed case and wildcard characters:
// both database searches find the rows the in-memory filter finds.
TEST_P(Lookup, everyOperatorAndLetterCaseFindsTheSameRowsInTheDatabaseAsInMemory) {
    const struct {
        int codigo;
        const char *nome;
    } more[] = {{11, "O'Brien Banco"}, {12, "Associação Comercial"},
                {13, "banco Ação"},    {14, "Preço_Único"},
                {15, "Loja *[?]"},     {16, "élida"}};
    for (const auto &r : more) {
        Query q(main(), QStringLiteral("INSERT INTO ORBIS.CLIENTE_TESTE (CODIGO, NOME) VALUES (:c, :n)"));
        q.ParamByName(QStringLiteral("c")).setAsInteger(r.codigo);
        q.ParamByName(QStringLiteral("n")).setAsString(QString::fromUtf8(r.nome));
        q.ExecSQL();
    }
    const QStringList words{"banco", "Banco", "associação", "AÇÃO", "ção", "élida",
                            "an",    "o'b",   "?",          "*[",   "_",   "%"};
    // "operator/mode/word" -> the codes found, in ascending order.
    using Found = QMap<QString, QStringList>;
    const auto searchAll = [&](TF_PesquisaBase &form, DataSet &rows, bool inDatabase) {
        Found found;
        RadioButton *modes[] = {&form.RadioMaiuscula, &form.RadioMinuscula, &form.RadioIdentico};
        for (int mode = 0; mode < 3; ++mode)
            for (int op = 0; op < operadorItens().size(); ++op)
                for (const QString &word : words) {
                    modes[mode]->setChecked(true);
                    form.ComboBox1.setItemIndex(1); // "Nome"
                    form.ComboBox2.setItemIndex(op);
                    form.Word_Search.setText(QString());
                    form.Word_Search.setText(word); // in memory: filtered at once
                    if (inDatabase) form.B_Localiza.Click();
                    QStringList codes = column(rows, 0);
                    std::sort(codes.begin(), codes.end(),
                              [](const QString &a, const QString &b) { return a.toInt() < b.toInt(); });
                    found[QStringLiteral("%1/%2/%3").arg(operadorItens()[op], modes[mode]->Caption(), word)] =
                        codes;
                }
        return found;
    };
    const auto open = [&](auto &form, DataSet &rows, bool inDatabase, auto &&openForm) {
        Found found;
        ScriptedForms person;
        person.then([&](Form &) {
            found = searchAll(form, rows, inDatabase);
            form.B_Cancela.Click();
        });
        openForm();
        return found;
    };
    const int contendo = operadorPosicao(TOperador::Contendo);
    TF_PesquisaGlobal_sg memory, packets;
    TF_PesquisaGlobal7 older(&main());
    const Found inMemory = open(memory, memory.cdsPesquisa, false,
                                [&] { memory.Open(clientes, 1, 2, contendo, pgStyle::pgWordSearch, -1); });
    const Found inPackets = open(packets, packets.cdsPesquisa, true,
                                 [&] { packets.Open(clientes, 1, 2, contendo, pgStyle::pgWordSearch, 100); });
    const Found inOlder = open(older, older.cdsMain, true,
                               [&] { older.Open(clientes, 1, 2, contendo, pgStyle::pgWordSearch); });

    ASSERT_EQ(inMemory.size(), 9 * 3 * words.size());
    for (auto it = inMemory.begin(); it != inMemory.end(); ++it) {
        EXPECT_EQ(inPackets.value(it.key()), it.value()) << it.key().toStdString();
        EXPECT_EQ(inOlder.value(it.key()), it.value()) << it.key().toStdString();
    }
    // What the three agree on, where the embedded database once went its own way.
    const struct {
        const char *search;
        QStringList codes;
    } expected[] = {
        {"Contendo/&Idêntico/banco", {"13"}},
        {"Finalizado/&Idêntico/Banco", {"11"}},
        {"Contendo/&Maiúsculas/associação", {"12"}},
        {"Contendo/Mi&núsculas/AÇÃO", {"12", "13"}},
        {"=/&Maiúsculas/élida", {"16"}},
        {"Contendo/&Idêntico/?", {"15"}},
        {"Contendo/&Maiúsculas/_", {"14"}},
    };
    for (const auto &e : expected)
        EXPECT_EQ(inMemory.value(QString::fromUtf8(e.search)), e.codes) << e.search;
}

TEST_P(Lookup, theOlderFormPicksALoneRowAtOnceAndHidesRowid) {
    TF_PesquisaGlobal7 form(&main());
    ScriptedForms person;
    person.then([&](Form &) {
        EXPECT_EQ(form.ComboBox1.Items, (QStringList{"Conta", "Nome"}));
        EXPECT_FALSE(form.DBGrid1.Columns[0].visible);
        form.Word_Search.setText(QStringLiteral("a"));
        form.B_Localiza.Click(); // several rows: waits on the first
        EXPECT_TRUE(form.Showing());
        form.DBGrid1TitleClick(QStringLiteral("Nome"));
        EXPECT_FALSE(form.DBGrid1.Columns[0].visible);
        form.Word_Search.setText(QStringLiteral("brien"));
        form.B_Localiza.Click(); // one row: chosen at once
    });
    const QVariant result =
        form.Open(QStringLiteral("SELECT CODIGO \"ROWID\", CODIGO \"Conta\", NOME \"Nome\" "
                                 "FROM ORBIS.CLIENTE_TESTE"),
                  2, 2, operadorPosicao(TOperador::Contendo), pgStyle::pgWordSearch);
    EXPECT_EQ(VarToInt(result), 3);
    EXPECT_FALSE(form.cdsMain.Active());
    EXPECT_EQ(person.shown, 1);
}

class LookupButton : public UiDatabase {
protected:
    void SetUp() override {
        UiDatabase::SetUp();
        if (IsSkipped()) return;
        k().setSQL({clientes});
        k().Result = 1;
        k().ResultDesc = 2;
        k().Default = 2;
        k().setReturn(&codigo);
        k().Description = &descricao;
    }
    TKestrela &k() { return botao.KestrelaOptions(); }
    Form tela{QStringLiteral("TF_Tela")};
    Edit codigo{QStringLiteral("E_Codigo"), &tela};
    Edit outro{QStringLiteral("E_Outro"), &tela};
    Label descricao{QStringLiteral("L_Descricao"), &tela};
    TsgPesquisa botao{QStringLiteral("sgPesquisa1"), &tela};
};
COBRANCA_DATABASE_TEST_SUITE(LookupButton);

TEST_P(LookupButton, leavingTheEditChecksTheTypedCodeAndSaysWhenItIsNotFound) {
    int ownExits = 0;
    k().setReturn(nullptr);
    codigo.OnExit = [&] { ++ownExits; };
    k().setReturn(&codigo);

    ScriptedDialogs d;
    d.expectMessage(QStringLiteral("...Não Encontrado")).expectMessage(QStringLiteral("...Não Encontrado"));
    DialogsScope scope(d);
    const struct {
        const char *typed;
        const char *description;
        bool found;
    } cases[] = {{"3", "O'BRIEN", true},
                 {"999", "...Não Encontrado", false},
                 {"10", "DANIEL", true},
                 {"1' OR '1'='1", "...Não Encontrado", false}};
    for (const auto &c : cases) {
        outro.SetFocus();
        codigo.setText(QString::fromUtf8(c.typed));
        codigo.Exit();
        EXPECT_EQ(descricao.Caption(), QString::fromUtf8(c.description)) << c.typed;
        EXPECT_EQ(codigo.Focused(), !c.found) << c.typed;
    }
    codigo.setText(QString());
    codigo.Exit(); // nothing typed: nothing looked up
    EXPECT_EQ(ownExits, 5);
    EXPECT_TRUE(d.allAnswered());
    EXPECT_TRUE(d.failures.isEmpty()) << d.failures.join(u'\n').toStdString();
    ASSERT_EQ(d.shown.size(), 2u);
    EXPECT_EQ(d.shown[0].icon, MsgIcon::Error);
    EXPECT_EQ(count(QStringLiteral("1 = 1")), 6);
}

TEST_P(LookupButton, aPickFillsTheEditAndTheDescriptionAndEscLeavesTheEditAlone) {
    int screenClicks = 0;
    botao.OnClick = [&] { ++screenClicks; };
    ScriptedForms person;
    person
        .then([](Form &f) {
            auto &form = dynamic_cast<TF_PesquisaGlobal_sg &>(f);
            form.Word_Search.setText(QStringLiteral("carla"));
            form.OK1.Click();
        })
        .then([](Form &f) { dynamic_cast<TF_PesquisaGlobal_sg &>(f).Cancela1.Click(); });
    outro.SetFocus();
    int key = Qt::Key_F3;
    codigo.OnKeyDown(key);
    EXPECT_EQ(codigo.Text(), QStringLiteral("4"));
    EXPECT_EQ(descricao.Caption(), QStringLiteral("CARLA 100%"));
    EXPECT_TRUE(codigo.Focused());
    EXPECT_TRUE(k().PesquisaBanco);
    EXPECT_EQ(VarToInt(k().Codigo), 4);

    botao.Click(); // Esc: nothing changes, the screen's click still runs
    EXPECT_EQ(codigo.Text(), QStringLiteral("4"));
    EXPECT_EQ(screenClicks, 2);
    EXPECT_EQ(person.shown, 2);
}

TEST_P(LookupButton, aDataAwareEditGetsThePickedCodeInItsField) {
    ClientDataSet data;
    data.CreateDataSet({{QStringLiteral("CODIGO_CLIENTE"), FieldType::Integer}});
    data.Append();
    data.Post();
    DBEdit campo(QStringLiteral("E_Cliente"), &tela);
    campo.DataSource = &data;
    campo.DataField = QStringLiteral("CODIGO_CLIENTE");
    k().setReturn(&campo);
    ScriptedForms person;
    person.then([](Form &f) {
        auto &form = dynamic_cast<TF_PesquisaGlobal_sg &>(f);
        form.cdsPesquisa.setRecNo(2);
        form.B_OK.Click();
    });
    botao.Click();
    EXPECT_EQ(data.State(), DataSetState::Edit);
    EXPECT_EQ(data.FieldByName(QStringLiteral("CODIGO_CLIENTE")).AsInteger(), 2);
    EXPECT_EQ(campo.Text(), QStringLiteral("2"));
    EXPECT_EQ(descricao.Caption(), QStringLiteral("BRUNO"));
}

TEST_P(LookupButton, theScreensParametersReachTheLookupAsBoundValues) {
    k().setSQL({QStringLiteral("SELECT CODIGO \"Conta\", NOME \"Nome\" FROM ORBIS.CLIENTE_TESTE"),
                QStringLiteral("WHERE CIDADE = :CIDADE OR NOME = :CIDADE ORDER BY CODIGO")});
    int params = 0;
    botao.OnParam = [&](TsgPesquisa &b) {
        ++params;
        b.KestrelaOptions().Params[0].setAsString(QStringLiteral("NATAL"));
        b.KestrelaOptions().Params[1].setAsString(QStringLiteral("O'BRIEN"));
    };
    ScriptedForms person;
    person.then([](Form &f) {
        auto &form = dynamic_cast<TF_PesquisaGlobal_sg &>(f);
        EXPECT_EQ(column(form.cdsPesquisa, 0), (QStringList{"2", "3", "10"}));
        form.B_Cancela.Click();
    });
    botao.Click();
    ScriptedDialogs d;
    d.expectMessage(msgSqlExecutado);
    DialogsScope scope(d);
    k().setActive(true);
    EXPECT_FALSE(k().Active());
    EXPECT_TRUE(d.failures.isEmpty());
    EXPECT_EQ(params, 2);
}
