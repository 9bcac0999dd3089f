#include "ui/C_PesquisaGlobal7.h"

#include "platform/Dialogs.h"
#include "session/Utilities.h"

#include <QtCore/qnamespace.h>

namespace ui {

using namespace platform;

const QStringList &operadorItens() {
    static const QStringList items{
        QStringLiteral("Iniciado"), QStringLiteral("Finalizado"), QStringLiteral("Contendo"),
        QStringLiteral("="),        QStringLiteral("<"),          QStringLiteral("<="),
        QStringLiteral(">"),        QStringLiteral(">="),         QStringLiteral("<>")};
    return items;
}

TPredicado Predicado(TOperador operador, const QString &valor, const Dialect &dialect) {
    const QString word = valor.trimmed();
    const auto pattern = [&](bool openStart, bool openEnd) {
        const TextPattern p = dialect.textPattern(word, openStart, openEnd, palavraParam);
        return TPredicado{p.condition, p.value};
    };
    const auto compare = [&](const char *op) {
        return TPredicado{QString::fromLatin1(op) + QStringLiteral(" :") + palavraParam, word};
    };
    switch (operador) {
    case TOperador::Iniciado:
        return pattern(false, true);
    case TOperador::Finalizado:
        return pattern(true, false);
    case TOperador::Contendo:
        return pattern(true, true);
    case TOperador::Igual:
        return compare("=");
    case TOperador::Menor:
        return compare("<");
    case TOperador::MenorIgual:
        return compare("<=");
    case TOperador::Maior:
        return compare(">");
    case TOperador::MaiorIgual:
        return compare(">=");
    case TOperador::Diferente:
        break;
    }
    return compare("<>");
}

bool PredicadoAceita(TOperador operador, const QString &texto, const QString &valor) {
    const QString word = valor.trimmed();
    const int c = texto.compare(word);
    switch (operador) {
    case TOperador::Iniciado:
        return texto.startsWith(word);
    case TOperador::Finalizado:
        return texto.endsWith(word);
    case TOperador::Contendo:
        return texto.contains(word);
    case TOperador::Igual:
        return c == 0;
    case TOperador::Menor:
        return c < 0;
    case TOperador::MenorIgual:
        return c <= 0;
    case TOperador::Maior:
        return c > 0;
    case TOperador::MaiorIgual:
        return c >= 0;
    case TOperador::Diferente:
        break;
    }
    return c != 0;
}

TCaptions SeparaCaptions(const QString &sql) {
    TCaptions out;
    const int n = int(sql.size());
    for (int i = 0; i < n; ++i) {
        const QChar c = sql[i];
        if (c == u'\'') { // a literal is copied as it stands
            int j = i + 1;
            while (j < n && !(sql[j] == u'\'' && !(j + 1 < n && sql[j + 1] == u'\'')))
                j += sql[j] == u'\'' ? 2 : 1;
            out.Select += sql.mid(i, j - i + 1);
            i = j;
        } else if (c == u'"') {
            const int j = int(sql.indexOf(u'"', i + 1));
            const QString caption = j < 0 ? sql.mid(i + 1) : sql.mid(i + 1, j - i - 1);
            if (!out.Campos.join(u'\n').contains(caption)) out.Campos << caption;
            i = j < 0 ? n : j;
        } else {
            out.Select += c;
        }
    }
    return out;
}

QString quotedName(const QString &name) {
    QString inner = name;
    inner.replace(u'"', QStringLiteral("\"\""));
    return u'"' + inner + u'"';
}

QString columnReference(const QString &fieldName, const QStringList &captions) {
    for (const QString &c : captions)
        if (c.compare(fieldName, Qt::CaseInsensitive) == 0) return quotedName(c);
    bool plain = !fieldName.isEmpty() && (fieldName[0].isLetter() || fieldName[0] == u'_');
    for (QChar c : fieldName)
        plain = plain && c.unicode() < 128 && (c.isLetterOrNumber() || c == u'_');
    return plain ? fieldName : quotedName(fieldName);
}

// ---- TF_PesquisaBase -----------------------------------------------------------------------------

static void setup(Component &c, const QString &caption, const QString &hint = {},
                  const QString &shortCut = {}) {
    c.setCaption(caption);
    c.Hint = hint;
    c.ShortCut = shortCut;
}

TF_PesquisaBase::TF_PesquisaBase(const QString &name) : Form(name) {
    Width = 468;
    ComboBox2.Items = operadorItens();
    setup(RadioMaiuscula, QStringLiteral("&Maiúsculas"));
    setup(RadioMinuscula, QStringLiteral("Mi&núsculas"));
    setup(RadioIdentico, QStringLiteral("&Idêntico"));
    RadioMaiuscula.setChecked(true);
    setup(B_OK, QStringLiteral("&OK"));
    setup(B_Cancela, QStringLiteral("&Cancela"));
    setup(B_Localiza, QStringLiteral("&Localizar"), QStringLiteral("Localiza um registro"));
    B_Localiza.setEnabled(false);
    setup(B_Tabela, QStringLiteral("&Tabela"));
    B_Tabela.setVisible(false);
    setup(Localizar1, QStringLiteral("&Localizar"), QString(), QStringLiteral("F3"));
    setup(OK1, QStringLiteral("OK"), QString(), QStringLiteral("Enter"));
    setup(Cancela1, QStringLiteral("Cancela"), QString(), QStringLiteral("Esc"));
    setup(Localizar2, QStringLiteral("Localizar"), QString(), QStringLiteral("Enter"));

    B_OK.OnClick = [this] { B_OKClick(); };
    B_Cancela.OnClick = [this] { B_CancelaClick(); };
    B_Localiza.OnClick = [this] {
        dialogs().setBusy(true);
        struct Idle {
            ~Idle() { dialogs().setBusy(false); }
        } idle;
        B_LocalizaClick();
    };
    Localizar1.OnClick = [this] { B_Localiza.Click(); };
    OK1.OnClick = [this] { B_OK.Click(); };
    Cancela1.OnClick = [this] { B_Cancela.Click(); };
    Localizar2.OnClick = [this] { B_Localiza.Click(); };
    Word_Search.OnChange = [this] {
        B_Localiza.setEnabled(!Word_Search.Text().isEmpty());
        PalavraMudou();
    };
    Word_Search.OnKeyDown = [this](int &key) {
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            key = 0;
            Localizar2.Click();
        }
    };
}

TOperador TF_PesquisaBase::OperadorSelecionado() const {
    const int i = ComboBox2.ItemIndex();
    return i >= 0 && i < operadorItens().size() ? TOperador(i) : TOperador::Contendo;
}

QString TF_PesquisaBase::PalavraCaixa() const {
    const QString word = Word_Search.Text().trimmed();
    if (RadioMaiuscula.Checked()) return word.toUpper();
    if (RadioMinuscula.Checked()) return word.toLower();
    return word;
}

QString TF_PesquisaBase::ColunaCaixa(const QString &column) const {
    const QString text = QStringLiteral("CAST(%1 AS VARCHAR(4000))").arg(column);
    if (RadioMaiuscula.Checked()) return Dialeto().upperText(text);
    if (RadioMinuscula.Checked()) return Dialeto().lowerText(text);
    return text;
}

const Dialect &TF_PesquisaBase::Dialeto() const {
    return dialect_ ? *dialect_ : session::mainConnection().dialect();
}

void TF_PesquisaBase::MontaLinhas(const QString &sql, const QString &orderField) {
    captions_ = SeparaCaptions(sql).Campos;
    Lines = QStringList{QStringLiteral("SELECT * FROM ("), sql, QStringLiteral(") PESQUISA"), marcadorWhere,
                        marcadorOrderBy};
    if (!orderField.isEmpty())
        Lines << QStringLiteral("ORDER BY ") + columnReference(orderField, captions_) +
                     QStringLiteral(" ASC");
}

QString TF_PesquisaBase::CondicaoNasLinhas(const QString &column) {
    const int where = int(Lines.indexOf(marcadorWhere));
    const int order = int(Lines.indexOf(marcadorOrderBy));
    if (where < 0 || order < where) return QString();
    Lines.remove(where + 1, order - where - 1);
    const QString word = PalavraCaixa();
    palavra_ = QVariant();
    if (word.isEmpty() || column.isEmpty()) return QString();
    const TPredicado p = Predicado(OperadorSelecionado(), word);
    Lines.insert(where + 1, QStringLiteral("WHERE ") + ColunaCaixa(columnReference(column, captions_)) +
                                u' ' + p.condicao);
    palavra_ = p.valor;
    return p.valor;
}

void TF_PesquisaBase::OrdemNasLinhas(const QStringList &names) {
    const int order = int(Lines.indexOf(marcadorOrderBy));
    if (order < 0) return;
    Lines.remove(order + 1, Lines.size() - order - 1);
    QStringList parts;
    for (const QString &n : names)
        parts << columnReference(n, captions_) + QStringLiteral(" ASC");
    if (!parts.isEmpty()) Lines << QStringLiteral("ORDER BY ") + parts.join(QStringLiteral(", "));
}

void TF_PesquisaBase::AplicaEstilo(pgStyle style) {
    const bool search = style == pgStyle::pgWordSearch;
    Panel1.setVisible(search);
    B_Localiza.setVisible(search);
    Localizar1.setEnabled(search);
}

void TF_PesquisaBase::Vincula(Query &query) const {
    for (auto it = params_.begin(); it != params_.end(); ++it)
        if (Param *p = query.FindParam(it.key())) p->setValue(it.value());
    if (Param *p = query.FindParam(palavraParam)) p->setValue(palavra_);
}

void TF_PesquisaBase::DoShow() {
    if (Panel1.Visible()) {
        Word_Search.SetFocus();
        Word_Search.SelectAll();
    } else {
        FocaGrade();
    }
    Form::DoShow();
}

// ---- TF_PesquisaGlobal7 ----------------------------------------------------------------------------

TF_PesquisaGlobal7::TF_PesquisaGlobal7(Connection *connection)
    : TF_PesquisaBase(QStringLiteral("F_PesquisaGlobal7")), connection_(connection) {
    setCaption(QStringLiteral("Pesquisa "));
    cdsMain.Name = QStringLiteral("cdsMain");
    DBGrid1.DataSource = &cdsMain;
}

void TF_PesquisaGlobal7::reabre() {
    query_->setSQL(Lines.join(u'\n'));
    Vincula(*query_);
    cdsMain.Close();
    cdsMain.Open();
    DBGrid1.Columns.clear();
    for (int i = 0; i < cdsMain.FieldCount(); ++i) {
        GridColumn column;
        column.field = column.caption = cdsMain.Fields(i).FieldName();
        column.visible = column.field.compare(QStringLiteral("ROWID"), Qt::CaseInsensitive) != 0;
        DBGrid1.Columns.push_back(column);
    }
}

QVariant TF_PesquisaGlobal7::Open(const QString &SQL, int ResultField, int DefaultField, int DefaultOperator,
                                  pgStyle Style, const QString &OrderField, const QVariantMap &params) {
    Connection &connection = connection_ ? *connection_ : session::mainConnection();
    cdsMain.Close();
    cdsMain.setProvider(nullptr);
    dspMain_.reset();
    query_ = std::make_unique<Query>(connection);
    query_->Name = QStringLiteral("query");
    dialect_ = &connection.dialect();
    dspMain_ = std::make_unique<Provider>(*query_, QString());
    cdsMain.setProvider(dspMain_.get());
    params_ = params;
    palavra_ = QVariant();
    resultField_ = ResultField;
    Word_Search.setText(QString());

    QVariant result;
    try {
        MontaLinhas(SQL, OrderField);
        reabre();
        ComboBox1.Items.clear();
        for (const QString &name : cdsMain.FieldNames()) {
            if (name.compare(QStringLiteral("ROWID"), Qt::CaseInsensitive) == 0) continue;
            QString shown = name; // the query's own alias, as written there
            for (const QString &c : captions_)
                if (c.compare(name, Qt::CaseInsensitive) == 0) shown = c;
            ComboBox1.Items << shown;
        }
        ComboBox1.setItemIndex(std::clamp(DefaultField - 1, -1, int(ComboBox1.Items.size()) - 1));
        ComboBox2.setItemIndex(std::clamp(DefaultOperator - 1, 0, int(operadorItens().size()) - 1));
        AplicaEstilo(Style);
        if (ShowModal() == ModalResult::Ok && cdsMain.Active() && !cdsMain.IsEmpty() && ResultField >= 1 &&
            ResultField <= cdsMain.FieldCount())
            result = cdsMain.Fields(ResultField - 1).Value();
    } catch (...) {
        release();
        throw;
    }
    release();
    return result;
}

void TF_PesquisaGlobal7::release() {
    // Closed, and no hold on the connection between lookups (the shared instance outlives it).
    cdsMain.Close();
    cdsMain.setProvider(nullptr);
    dspMain_.reset();
    query_.reset();
}

void TF_PesquisaGlobal7::B_LocalizaClick() {
    if (!query_) return;
    CondicaoNasLinhas(ComboBox1.Text());
    reabre();
    if (cdsMain.RecordCount() == 1)
        B_OKClick();
    else if (cdsMain.RecordCount() > 1)
        cdsMain.First();
}

void TF_PesquisaGlobal7::DBGrid1TitleClick(const QString &fieldName) {
    if (!query_) return;
    dialogs().setBusy(true);
    struct Idle {
        ~Idle() { dialogs().setBusy(false); }
    } idle;
    OrdemNasLinhas({fieldName});
    reabre();
}

static std::unique_ptr<TF_PesquisaGlobal7> &instance() {
    static std::unique_ptr<TF_PesquisaGlobal7> form;
    return form;
}

TF_PesquisaGlobal7 &F_PesquisaGlobal7() {
    if (!instance()) instance() = std::make_unique<TF_PesquisaGlobal7>();
    return *instance();
}

void releaseF_PesquisaGlobal7() {
    instance().reset();
}

} // namespace ui
