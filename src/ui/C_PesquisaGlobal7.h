#pragma once
// The lookup forms: the rows of an SQL query in a grid, narrowed by a search word on a column with
// an operator, sorted, and one column of the chosen row returned. The search word always reaches
// the database as a bound value; only column captions written in the query's own text (between
// double quotes) and the dataset's own field names ever become part of a statement.

#include "platform/ClientDataSet.h"
#include "platform/Components.h"
#include "platform/Dialect.h"

#include <QVariantMap>
#include <memory>

namespace ui {

// Search operators, in the order of the operator list (entry n is operator n, from 1).
enum class TOperador {
    Iniciado,
    Finalizado,
    Contendo,
    Igual,
    Menor,
    MenorIgual,
    Maior,
    MaiorIgual,
    Diferente
};
inline int operadorPosicao(TOperador op) {
    return int(op) + 1;
}
const QStringList &operadorItens(); // "Iniciado", "Finalizado", "Contendo", "=", "<", ...

// pgSingle: the grid only; pgWordSearch: the grid and the search panel.
enum class pgStyle { pgSingle, pgWordSearch };

// A query text and the values its :NAME placeholders are bound to.
struct TBoundSql {
    QString sql;
    QVariantMap params;
};

// The condition an operator puts on a column: text to follow the column (with the bound word's
// placeholder) and the value bound to it. Pattern operators match the word as typed, its letter
// case and its own wildcard characters ("%", "_", "*") included.
struct TPredicado {
    QString condicao; // "LIKE :PESQUISA_PALAVRA ESCAPE '\'", "GLOB :PESQUISA_PALAVRA", "<= :PESQUISA_PALAVRA"
    QString valor;
};
inline const QString palavraParam = QStringLiteral("PESQUISA_PALAVRA");
TPredicado Predicado(TOperador operador, const QString &valor, const platform::Dialect &dialect);
// The same test in memory, on a value's text.
bool PredicadoAceita(TOperador operador, const QString &texto, const QString &valor);

// The query split into its column captions (in order of first appearance; a caption contained in
// an earlier one is not added again) and its text without them.
struct TCaptions {
    QString Select;
    QStringList Campos;
};
TCaptions SeparaCaptions(const QString &sql);

// A name between double quotes, inner quotes doubled.
QString quotedName(const QString &name);
// How a statement names a column of the lookup's derived table, from the dataset's name for it:
// the caption as written in the query (quoted) when one matches, else the plain name unquoted, so
// the database folds its letter case as it folded the column's; anything else quoted.
QString columnReference(const QString &fieldName, const QStringList &captions);

inline const QString marcadorWhere = QStringLiteral("/* Clausula WHERE */");
inline const QString marcadorOrderBy = QStringLiteral("/* Clausula ORDER BY */");

// What both lookup forms share: the search panel, the tool-bar buttons and menus, the statement
// lines with their WHERE and ORDER BY markers.
class TF_PesquisaBase : public platform::Form {
public:
    explicit TF_PesquisaBase(const QString &name);

    platform::Panel Panel1{QStringLiteral("Panel1"), this};
    platform::Edit Word_Search{QStringLiteral("Word_Search"), &Panel1};
    platform::ComboBox ComboBox1{QStringLiteral("ComboBox1"), &Panel1}; // search column
    platform::ComboBox ComboBox2{QStringLiteral("ComboBox2"), &Panel1}; // operator
    platform::RadioButton RadioMaiuscula{QStringLiteral("RadioMaiuscula"), &Panel1};
    platform::RadioButton RadioMinuscula{QStringLiteral("RadioMinuscula"), &Panel1};
    platform::RadioButton RadioIdentico{QStringLiteral("RadioIdentico"), &Panel1};

    platform::Panel ToolBar1{QStringLiteral("ToolBar1"), this};
    platform::Button B_OK{QStringLiteral("B_OK"), &ToolBar1};
    platform::Button B_Cancela{QStringLiteral("B_Cancela"), &ToolBar1};
    platform::Button B_Localiza{QStringLiteral("B_Localiza"), &ToolBar1};
    platform::Button B_Tabela{QStringLiteral("B_Tabela"), &ToolBar1};

    platform::MenuItem Localizar1{QStringLiteral("Localizar1"), this};         // "&Localizar", F3
    platform::MenuItem OK1{QStringLiteral("OK1"), this};                       // Enter
    platform::MenuItem Cancela1{QStringLiteral("Cancela1"), this};             // Esc
    platform::MenuItem Localizar2{QStringLiteral("Localizar2"), &Word_Search}; // Enter in the word

    // The statement run in database-search mode, one entry per line.
    QStringList Lines;

    // On the database the form searches (the module's connection before the form opens).
    TPredicado Predicado(TOperador operador, const QString &valor) const {
        return ui::Predicado(operador, valor, Dialeto());
    }
    TOperador OperadorSelecionado() const;
    // The word cased as the radio buttons ask.
    QString PalavraCaixa() const;
    // The column expression a database search compares: the column as text, cased to match.
    QString ColunaCaixa(const QString &column) const;
    const platform::Dialect &Dialeto() const;

    void B_OKClick() { setModalResult(platform::ModalResult::Ok); }
    void B_CancelaClick() { setModalResult(platform::ModalResult::Cancel); }
    virtual void B_LocalizaClick() = 0;

protected:
    // The statement lines around the query: the derived table, both markers, an order line.
    void MontaLinhas(const QString &sql, const QString &orderField);
    // Replaces the lines between the markers by one condition on the column named `column` (a
    // caption or a field name); the bound word is returned for the caller to bind.
    QString CondicaoNasLinhas(const QString &column);
    // Replaces the ORDER BY section by an ascending order on the given columns.
    void OrdemNasLinhas(const QStringList &names);
    // The captions written in the statement the lines run (empty when none are kept in it).
    QStringList captions_;
    void AplicaEstilo(pgStyle style);
    // Binds the query's own values and the search word, when the statement has them.
    void Vincula(platform::Query &query) const;
    void DoShow() override;
    virtual void FocaGrade() = 0;
    // The word changed (the in-memory search narrows the rows at each keystroke).
    virtual void PalavraMudou() {}

    const platform::Dialect *dialect_ = nullptr; // of the connection the form opened on
    QVariantMap params_;                         // the query's own :NAME values
    QVariant palavra_;                           // the bound search word (Null: no condition)
    int resultField_ = 0;                        // 1-based
};

// The older lookup form, opened directly by screens, always searching in the database.
class TF_PesquisaGlobal7 : public TF_PesquisaBase {
public:
    // Without a connection the module's connection is used when the form opens.
    explicit TF_PesquisaGlobal7(platform::Connection *connection = nullptr);

    platform::Grid DBGrid1{QStringLiteral("DBGrid1"), this};
    platform::ClientDataSet cdsMain;

    // The value of column `ResultField` (from 1) of the chosen row, or Null when cancelled. The
    // dataset is closed afterwards either way. `params` binds the query's own :NAME values.
    QVariant Open(const QString &SQL, int ResultField, int DefaultField, int DefaultOperator, pgStyle Style,
                  const QString &OrderField = QString(), const QVariantMap &params = {});

    // Narrows the rows in the database; one row left is chosen at once, more wait on the first.
    void B_LocalizaClick() override;
    // Sorts on a column by reopening with an order on its field name.
    void DBGrid1TitleClick(const QString &fieldName);

    platform::Query *query() { return query_.get(); }

private:
    void reabre();
    void release();
    void FocaGrade() override { DBGrid1.SetFocus(); }
    platform::Connection *connection_;
    std::unique_ptr<platform::Query> query_;
    std::unique_ptr<platform::Provider> dspMain_;
};

// The one instance the screens share, created on first use; released with the module.
TF_PesquisaGlobal7 &F_PesquisaGlobal7();
void releaseF_PesquisaGlobal7();

} // namespace ui
