#pragma once
// The lookup button placed beside an edit, with its lookup definition: the query and its
// parameters, which column goes into the edit and which into a description label. Clicking it
// (or F3 in the edit) opens the lookup form; leaving the edit after typing a code looks the code
// up and shows its description, or says it was not found.

#include "platform/Components.h"
#include "ui/C_PesquisaGlobal_sg.h"

#include <memory>
#include <vector>

namespace ui {

class TsgPesquisa;

enum class TParamType {
    ftUnknown,
    ftString,
    ftSmallint,
    ftInteger,
    ftFloat,
    ftFMTBcd,
    ftDate,
    ftTime,
    ftDateTime,
    ftTimeStamp
};

// One parameter of the lookup query; the screen fills its value in the button's OnParam.
struct TKestrelaParam {
    QString Name;
    TParamType DataType = TParamType::ftUnknown;
    QVariant Value;
    void setAsString(const QString &v) { DataType = TParamType::ftString, Value = v; }
    void setAsInteger(qint64 v) { DataType = TParamType::ftInteger, Value = v; }
    void setAsFloat(double v) { DataType = TParamType::ftFloat, Value = v; }
    void setAsDate(const QDate &v) { DataType = TParamType::ftDate, Value = v; }
    void setAsDateTime(const QDateTime &v) { DataType = TParamType::ftDateTime, Value = v; }
};

inline const QString msgSqlExecutado = QStringLiteral("SQL Executado com Sucesso !");

class TKestrela {
public:
    explicit TKestrela(TsgPesquisa *owner) : FAOwner(owner) {}
    ~TKestrela();
    TKestrela(const TKestrela &) = delete;
    TKestrela &operator=(const TKestrela &) = delete;

    // Setting it runs the query once and reports success; it always reads false (a design aid).
    bool Active() const { return false; }
    void setActive(bool active);
    int PacketRecords = -1;
    platform::Connection *Connection = nullptr; // none: the module's connection
    QString MsgNotFound = QStringLiteral("...Não Encontrado");
    platform::Edit *Return() const { return FRetorno; }
    void setReturn(platform::Edit *edit);
    const QStringList &SQL() const { return FSql; }
    // Copies the lines and rebuilds Params: one parameter per ":NAME" occurrence, in order.
    void setSQL(const QStringList &lines);
    int Result = 0;  // 1-based column holding the code
    int Default = 1; // 1-based search column selected when the form opens
    TOperador Operator = TOperador::Contendo;
    platform::Label *Description = nullptr;
    int ResultDesc = 0; // 1-based column holding the description
    int Width = 468;
    std::vector<TKestrelaParam> Params;
    // The first parameter of that name (letter case ignored); raises when there is none.
    TKestrelaParam &ParamByName(const QString &name);

    // Copies the SQL, connection, Default, PacketRecords, Description and Operator.
    void Assign(const TKestrela &source);

    // The query with each parameter bound in order: the n-th parameter takes the first remaining
    // ":NAME" occurrence of its name. Numbers go as whole numbers, text as text, dates as dates;
    // nothing is written into the statement's text.
    TBoundSql ExpandedSQL() const;

    // The last picked code, and whether the next description look-up goes to the database (it
    // does, except right after a pick, when the rows just shown hold the description).
    QVariant Codigo;
    bool PesquisaBanco = true;
    const platform::DataSet::Row *FClientDataSet = nullptr; // the row the lookup form returned

    // Looks up the edit's code and shows its description; not found: the error box with
    // MsgNotFound, the same text in the description and the focus back in the edit.
    void BuscaDescricao();

private:
    void releaseReturn();
    TsgPesquisa *FAOwner;
    platform::Edit *FRetorno = nullptr;
    QStringList FSql;
    std::function<void()> FOnExit;
    std::function<void(int &)> FOnkeyDown;
    int returnWatch_ = 0;
};

class TsgPesquisa : public platform::Button {
public:
    explicit TsgPesquisa(const QString &name = QStringLiteral("sgPesquisa"),
                         platform::Component *parent = nullptr);
    ~TsgPesquisa() override;

    TKestrela &KestrelaOptions() { return *FKestrela; }
    void setKestrelaOptions(const TKestrela &source) { FKestrela->Assign(source); }
    // Fired before every use of the query, so the screen sets the parameters' values.
    std::function<void(TsgPesquisa &)> OnParam;
    void Param() { fireParam(); }
    void ValidaParam() { fireParam(); }

    // The lookup: the form opens on the query; a pick fills the edit and the description and
    // focuses the edit. The screen's own OnClick runs afterwards, whatever the outcome.
    void Click() override;

    // The last lookup form (owned by the button).
    TF_PesquisaGlobal_sg *Form() const { return form_.get(); }

private:
    void fireParam() {
        if (OnParam) OnParam(*this);
    }
    std::unique_ptr<TKestrela> FKestrela;
    std::unique_ptr<TF_PesquisaGlobal_sg> form_;
};

} // namespace ui
