#include "ui/sgPesquisa.h"

#include "platform/Dialogs.h"
#include "platform/Errors.h"
#include "platform/Query.h"
#include "platform/Values.h"
#include "session/Utilities.h"

#include <QtCore/qnamespace.h>
#include <cmath>

namespace ui {

using namespace platform;

namespace {

struct Occurrence {
    int start;  // position of the colon
    int length; // colon and name
    QString name;
};

// The ":NAME" occurrences of a statement, skipping literals, quoted names, comments and casts, as
// the query that runs it reads them.
std::vector<Occurrence> occurrences(const QString &sql) {
    std::vector<Occurrence> out;
    const int n = int(sql.size());
    for (int i = 0; i < n; ++i) {
        const QChar c = sql[i];
        if (c == u'\'' || c == u'"') {
            int j = i + 1;
            while (j < n && !(sql[j] == c && !(j + 1 < n && sql[j + 1] == c)))
                j += sql[j] == c ? 2 : 1;
            i = j;
        } else if (c == u'-' && i + 1 < n && sql[i + 1] == u'-') {
            const int j = int(sql.indexOf(u'\n', i));
            i = j < 0 ? n : j;
        } else if (c == u'/' && i + 1 < n && sql[i + 1] == u'*') {
            const int j = int(sql.indexOf(QStringLiteral("*/"), i + 2));
            i = j < 0 ? n : j + 1;
        } else if (c == u':' && i + 1 < n && sql[i + 1] == u':') {
            ++i;
        } else if (c == u':' && i + 1 < n && (sql[i + 1].isLetterOrNumber() || sql[i + 1] == u'_')) {
            int j = i + 1;
            while (j < n && (sql[j].isLetterOrNumber() || sql[j] == u'_'))
                ++j;
            out.push_back({i, j - i, sql.mid(i + 1, j - i - 1)});
            i = j - 1;
        }
    }
    return out;
}

QVariant boundValue(const TKestrelaParam &p) {
    if (VarIsNull(p.Value)) return QVariant();
    switch (p.DataType) {
    case TParamType::ftSmallint:
    case TParamType::ftInteger:
    case TParamType::ftFloat:
    case TParamType::ftFMTBcd:
        return qint64(std::nearbyint(VarToFloat(p.Value))); // a whole number, ties to even
    case TParamType::ftString:
        return VarToStr(p.Value);
    default:
        return p.Value;
    }
}

Connection &connectionOf(Connection *c) {
    return c ? *c : session::mainConnection();
}

void bind(Query &q, const QVariantMap &params) {
    for (auto it = params.begin(); it != params.end(); ++it)
        if (Param *p = q.FindParam(it.key())) p->setValue(it.value());
}

} // namespace

// ---- TKestrela ---------------------------------------------------------------------------------------

TKestrela::~TKestrela() {
    releaseReturn();
}

void TKestrela::setSQL(const QStringList &lines) {
    FSql = lines;
    Params.clear();
    for (const Occurrence &o : occurrences(FSql.join(u'\n')))
        Params.push_back({o.name, TParamType::ftUnknown, QVariant()});
}

TKestrelaParam &TKestrela::ParamByName(const QString &name) {
    for (TKestrelaParam &p : Params)
        if (p.Name.compare(name, Qt::CaseInsensitive) == 0) return p;
    throw Error(QStringLiteral("Parâmetro '%1' não encontrado").arg(name));
}

TBoundSql TKestrela::ExpandedSQL() const {
    TBoundSql out;
    out.sql = FSql.join(u'\n');
    const std::vector<Occurrence> found = occurrences(out.sql);
    std::vector<int> placeholder(found.size(), -1);
    for (int k = 0; k < int(Params.size()); ++k) {
        for (size_t o = 0; o < found.size(); ++o) {
            if (placeholder[o] < 0 && found[o].name.compare(Params[k].Name, Qt::CaseInsensitive) == 0) {
                placeholder[o] = k;
                out.params.insert(QStringLiteral("KESTRELA_%1").arg(k + 1), boundValue(Params[k]));
                break;
            }
        }
    }
    for (int o = int(found.size()) - 1; o >= 0; --o)
        if (placeholder[o] >= 0)
            out.sql.replace(found[o].start, found[o].length,
                            QStringLiteral(":KESTRELA_%1").arg(placeholder[o] + 1));
    return out;
}

void TKestrela::Assign(const TKestrela &source) {
    setSQL(source.FSql);
    Connection = source.Connection;
    Default = source.Default;
    PacketRecords = source.PacketRecords;
    Description = source.Description;
    Operator = source.Operator;
}

void TKestrela::setActive(bool active) {
    if (!active) return;
    if (FAOwner) FAOwner->Param();
    const TBoundSql b = ExpandedSQL();
    Query q(connectionOf(Connection), b.sql);
    bind(q, b.params);
    q.Open();
    dialogs().messageBox(msgSqlExecutado, QStringLiteral("Informação"), MsgIcon::Information, mbOK);
}

void TKestrela::releaseReturn() {
    if (!FRetorno) return;
    FRetorno->OnExit = std::move(FOnExit);
    FRetorno->OnKeyDown = std::move(FOnkeyDown);
    FRetorno->removeDestroyObserver(returnWatch_);
    FRetorno = nullptr;
}

void TKestrela::setReturn(Edit *edit) {
    releaseReturn();
    FRetorno = edit;
    if (!edit) return;
    FOnExit = std::move(edit->OnExit);
    FOnkeyDown = std::move(edit->OnKeyDown);
    edit->OnKeyDown = [this](int &key) {
        if (FOnkeyDown) FOnkeyDown(key);
        if (key == Qt::Key_F3 && FAOwner) FAOwner->Click();
    };
    edit->OnExit = [this] {
        if (!FRetorno->Text().trimmed().isEmpty()) BuscaDescricao();
        if (FOnExit) FOnExit();
    };
    returnWatch_ = edit->addDestroyObserver([this] {
        FRetorno = nullptr;
        FOnExit = nullptr;
        FOnkeyDown = nullptr;
    });
}

void TKestrela::BuscaDescricao() {
    if (!FRetorno) return;
    const auto describe = [this](const QVariant &value) {
        if (Description) Description->setCaption(VarToStr(value));
    };
    if (!PesquisaBanco) { // right after a pick: the row the form returned holds the description
        if (FClientDataSet && ResultDesc >= 1 && ResultDesc <= FClientDataSet->size())
            describe((*FClientDataSet)[ResultDesc - 1]);
        PesquisaBanco = true;
        FClientDataSet = nullptr;
        return;
    }
    if (FAOwner) FAOwner->ValidaParam();
    const TBoundSql b = ExpandedSQL();
    platform::Connection &c = connectionOf(Connection);
    const QString wrapped = QStringLiteral("SELECT * FROM (\n") + b.sql + QStringLiteral("\n) PESQUISA");
    Query probe(c, wrapped + QStringLiteral(" WHERE 1 = 0"));
    bind(probe, b.params);
    probe.Open();
    if (Result < 1 || Result > probe.FieldCount())
        throw Error(QStringLiteral("A coluna de resultado %1 não existe na pesquisa").arg(Result));
    const Field &key = probe.Fields(Result - 1);

    const QString text = FRetorno->Text().trimmed();
    QVariant code = text;
    bool found = false;
    double number = 0;
    const bool numeric = key.DataType() == FieldType::Integer || key.DataType() == FieldType::Float;
    if (!numeric || TryStrToFloat(text, number)) {
        if (numeric) code = number;
        Query q(c, wrapped + QStringLiteral(" WHERE ") +
                       columnReference(key.FieldName(), SeparaCaptions(b.sql).Campos) +
                       QStringLiteral(" = :PESQUISA_CODIGO"));
        bind(q, b.params);
        q.ParamByName(QStringLiteral("PESQUISA_CODIGO")).setValue(code);
        q.Open();
        found = !q.IsEmpty();
        if (found && ResultDesc >= 1 && ResultDesc <= q.FieldCount())
            describe(q.Fields(ResultDesc - 1).Value());
    }
    if (!found) {
        dialogs().messageBox(MsgNotFound, QStringLiteral("Erro"), MsgIcon::Error, mbOK);
        if (Description) Description->setCaption(MsgNotFound);
        FRetorno->SetFocus();
    }
}

// ---- TsgPesquisa -------------------------------------------------------------------------------------

TsgPesquisa::TsgPesquisa(const QString &name, Component *parent)
    : Button(name, parent), FKestrela(std::make_unique<TKestrela>(this)) {
    Flat = true;
}

TsgPesquisa::~TsgPesquisa() = default;

void TsgPesquisa::Click() {
    if (!Enabled() || !Visible()) return;
    TKestrela &k = *FKestrela;
    try {
        fireParam();
        form_ = std::make_unique<TF_PesquisaGlobal_sg>(k.Connection);
        form_->Width = k.Width;
        const TBoundSql b = k.ExpandedSQL();
        const QVariant result = form_->Open(b.sql, k.Result, k.Default, operadorPosicao(k.Operator),
                                            pgStyle::pgWordSearch, k.PacketRecords, QString(), b.params);
        if (!VarIsNull(result)) {
            k.FClientDataSet = &form_->LinhaEscolhida();
            if (auto *db = dynamic_cast<DBEdit *>(k.Return()))
                db->setFieldValue(result);
            else if (k.Return())
                k.Return()->setText(VarToStr(result));
            k.Codigo = result;
            k.PesquisaBanco = false;
            k.BuscaDescricao();
            if (k.Return()) k.Return()->SetFocus();
        }
    } catch (...) {
        if (OnClick) OnClick();
        throw;
    }
    if (OnClick) OnClick();
}

} // namespace ui
