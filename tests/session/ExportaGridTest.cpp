// Exporting a grid to a spreadsheet file (the operator's dialog and the file written), and turning
// a screen's controls on and off.

#include "platform/ClientDataSet.h"
#include "platform/Components.h"
#include "platform/Dialogs.h"
#include "platform/Errors.h"
#include "platform/XlsWriter.h"
#include "session/Utilities.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace platform;

namespace {

const QString confirmReplace = QStringLiteral("Arquivo já existe. Deseja substituí-lo?");
const QString exported = QStringLiteral("Exportação do grid concluída.");
const QString unsupported = QStringLiteral("Extensão de arquivo não suportada!");

QByteArray readAll(const QString &path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

struct TitlesGrid {
    TitlesGrid() {
        data.LoadData({{QStringLiteral("CODIGO"), FieldType::Integer},
                       {QStringLiteral("NOME"), FieldType::String, 60},
                       {QStringLiteral("VALOR"), FieldType::Float},
                       {QStringLiteral("VENCIMENTO"), FieldType::DateTime},
                       {QStringLiteral("INTERNO"), FieldType::String, 10}},
                      {{1, QStringLiteral("José Conceição"), 150.25,
                        QDateTime(QDate(2024, 3, 10), QTime(0, 0)), QStringLiteral("x")},
                       {2, QVariant(), 80.0, QVariant(), QStringLiteral("y")}});
        data.FieldByName(QStringLiteral("CODIGO")).DisplayLabel = QStringLiteral("Código");
        grid.DataSource = &data;
        const auto column = [](const char *field, const QString &caption, bool visible = true) {
            GridColumn c;
            c.field = QString::fromLatin1(field);
            c.caption = caption;
            c.visible = visible;
            return c;
        };
        grid.Columns = {
            column("NOME", QStringLiteral("Sacado")), column("VENCIMENTO", QStringLiteral("Vencimento")),
            column("INTERNO", QStringLiteral("Interno"), false), column("VALOR", QStringLiteral("Valor")),
            column("CODIGO", QString())}; // no caption: the field's label
        data.setRecNo(2);
    }
    // What the file must hold: the visible columns in grid order, whatever row is current.
    static QByteArray expectedFile() {
        XlsWriter w;
        w.addHeader({QStringLiteral("Sacado"), QStringLiteral("Vencimento"), QStringLiteral("Valor"),
                     QStringLiteral("Código")});
        w.addRow({QStringLiteral("José Conceição"), QDateTime(QDate(2024, 3, 10), QTime(0, 0)), 150.25, 1});
        w.addRow({QVariant(), QVariant(), 80.0, 2});
        return w.document();
    }
    ClientDataSet data;
    Grid grid;
};

} // namespace

TEST(ExportaGridExcel, theOperatorsAnswersDecideWhetherAndWhereTheFileIsWritten) {
    enum Outcome { Nothing, Refused, Written };
    const struct {
        const char *what;
        std::optional<QString> chosen; // nullopt: the dialog was cancelled
        bool exists;
        ModalResult replace; // answer to the replace question, when asked
        Outcome outcome;
    } cases[] = {
        {"cancelled", std::nullopt, false, ModalResult::None, Nothing},
        {"new file", QStringLiteral("titulos.xls"), false, ModalResult::None, Written},
        {"upper-case extension", QStringLiteral("TITULOS.XLS"), false, ModalResult::None, Written},
        {"existing file kept", QStringLiteral("titulos.xls"), true, ModalResult::No, Nothing},
        {"existing file replaced", QStringLiteral("titulos.xls"), true, ModalResult::Yes, Written},
        {"typed without extension", QStringLiteral("titulos.Null"), false, ModalResult::None, Refused},
        {"other spreadsheet format", QStringLiteral("titulos.xlsx"), false, ModalResult::None, Refused},
        {"no extension at all", QStringLiteral("titulos"), false, ModalResult::None, Refused},
        {"existing file of another kind", QStringLiteral("titulos.csv"), true, ModalResult::Yes, Refused},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir dir;
        TitlesGrid t;
        const QString path = c.chosen ? dir.filePath(*c.chosen) : QString();
        if (c.exists) {
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("anterior");
        }
        ScriptedDialogs d;
        d.expectSaveFile(c.chosen ? std::optional<QString>(path) : std::nullopt);
        if (c.exists) d.expectMessage(confirmReplace, c.replace);
        if (c.outcome == Written) d.expectMessage(exported);
        DialogsScope scope(d);

        try {
            session::ExportaGridExcel(t.grid);
            EXPECT_NE(c.outcome, Refused) << "no error raised";
        } catch (const Error &e) {
            EXPECT_EQ(c.outcome, Refused);
            EXPECT_EQ(e.message(), unsupported);
        }
        EXPECT_TRUE(d.failures.isEmpty()) << d.failures.join(u'\n').toStdString();
        EXPECT_TRUE(d.allAnswered());

        ASSERT_EQ(d.fileRequests.size(), 1u);
        EXPECT_EQ(d.fileRequests[0].title, QStringLiteral("Exportar dados do grid"));
        EXPECT_EQ(d.fileRequests[0].filter, QStringLiteral("Excel|*.xls"));
        EXPECT_EQ(d.fileRequests[0].defaultExt, QStringLiteral("Null"));
        for (const ShownMessage &m : d.shown) {
            if (m.text == confirmReplace) {
                EXPECT_EQ(m.caption, QStringLiteral(".:: Confirmação ::."));
                EXPECT_EQ(m.icon, MsgIcon::Question);
                EXPECT_EQ(m.buttons, mbYes | mbNo);
            } else {
                EXPECT_EQ(m.caption, QStringLiteral(".:: Informação ::."));
                EXPECT_EQ(m.icon, MsgIcon::Information);
                EXPECT_EQ(m.buttons, mbOK);
            }
        }

        if (c.outcome == Written)
            EXPECT_EQ(readAll(path), TitlesGrid::expectedFile());
        else if (c.exists)
            EXPECT_EQ(readAll(path), QByteArray("anterior"));
        else
            EXPECT_TRUE(QDir(dir.path()).isEmpty());
        EXPECT_EQ(t.data.RecNo(), 2) << "the export moved the grid's current row";
    }
}

TEST(HabilitaControles, locksEditsAsReadOnlyAndDisablesTheOtherControlsAtAnyDepth) {
    Panel form(QStringLiteral("Form"));
    Edit nome(QStringLiteral("edNome"), &form);
    Button gravar(QStringLiteral("btGravar"), &form);
    Label rotulo(QStringLiteral("lbNome"), &form);
    Panel grupo(QStringLiteral("pnFiltro"), &form);
    DBEdit valor(QStringLiteral("dbValor"), &grupo);
    CheckBox pago(QStringLiteral("ckPago"), &grupo);
    RadioGroup carteira(QStringLiteral("rgCarteira"), &grupo);
    ComboBox banco(QStringLiteral("cbBanco"), &grupo);
    Panel fundo(QStringLiteral("pnDatas"), &grupo);
    DateEdit vencimento(QStringLiteral("deVencimento"), &fundo);
    Button pesquisar(QStringLiteral("btPesquisar"), &fundo);
    pesquisar.Flat = true; // a speed button

    const std::vector<Edit *> edits{&nome, &valor};
    const std::vector<Component *> switched{&gravar, &pago, &carteira, &banco, &vencimento, &pesquisar};
    const std::vector<Component *> untouched{&form, &rotulo, &grupo, &fundo};
    for (bool enabled : {false, true}) {
        SCOPED_TRACE(enabled);
        session::HabilitaControles(form, enabled);
        for (Edit *e : edits) {
            EXPECT_EQ(e->ReadOnly, !enabled) << e->Name.toStdString();
            EXPECT_TRUE(e->Enabled()) << e->Name.toStdString() << ": an edit stays enabled, only locked";
        }
        for (Component *c : switched)
            EXPECT_EQ(c->Enabled(), enabled) << c->Name.toStdString();
        for (Component *c : untouched)
            EXPECT_TRUE(c->Enabled()) << c->Name.toStdString();
    }
}
