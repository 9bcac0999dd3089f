#include "ui/C_PesquisaGlobal_sg.h"

#include "platform/Dialogs.h"
#include "platform/Values.h"
#include "session/Utilities.h"

#include <algorithm>

namespace ui {

using namespace platform;

TF_PesquisaGlobal_sg::TF_PesquisaGlobal_sg(platform::Connection *connection)
    : TF_PesquisaBase(QStringLiteral("F_PesquisaGlobal_sg")), Connection(connection) {
    cdsPesquisa.Name = QStringLiteral("cdsPesquisa");
    cxGrid1DBTableView1.DataSource = &cdsPesquisa;
}

void TF_PesquisaGlobal_sg::montaColunas() {
    cxGrid1DBTableView1.Columns.clear();
    for (int i = 0; i < cdsPesquisa.FieldCount(); ++i) {
        GridColumn column;
        column.field = cdsPesquisa.Fields(i).FieldName();
        column.caption = i < Campos.size() ? Campos[i] : column.field;
        cxGrid1DBTableView1.Columns.push_back(column);
    }
}

std::vector<DataSet::Row> TF_PesquisaGlobal_sg::leia(int offset) {
    query_->setSQL(Lines.join(u'\n') + QStringLiteral("\nLIMIT :PESQUISA_LIMITE OFFSET :PESQUISA_INICIO"));
    Vincula(*query_);
    query_->ParamByName(QStringLiteral("PESQUISA_LIMITE")).setAsInteger(packet_);
    query_->ParamByName(QStringLiteral("PESQUISA_INICIO")).setAsInteger(offset);
    query_->Close();
    query_->Open();
    defs_.clear();
    for (int i = 0; i < query_->FieldCount(); ++i)
        defs_.push_back(
            {query_->Fields(i).FieldName(), query_->Fields(i).DataType(), query_->Fields(i).Size()});
    std::vector<DataSet::Row> rows;
    for (int r = 0; r < query_->RecordCount(); ++r)
        rows.push_back(query_->rowAt(r));
    query_->Close();
    esgotado_ = int(rows.size()) < packet_;
    return rows;
}

void TF_PesquisaGlobal_sg::carrega(std::vector<DataSet::Row> rows) {
    cdsPesquisa.DisableControls();
    cdsPesquisa.LoadData(defs_, std::move(rows));
    cdsPesquisa.EnableControls();
}

void TF_PesquisaGlobal_sg::abrePacote() {
    todas_ = leia(0);
    carrega(todas_);
}

bool TF_PesquisaGlobal_sg::FetchMore() {
    if (packet_ <= 0 || esgotado_ || !query_) return false;
    std::vector<DataSet::Row> more = leia(int(todas_.size()));
    if (more.empty()) return false;
    const int recNo = cdsPesquisa.RecNo();
    std::move(more.begin(), more.end(), std::back_inserter(todas_));
    carrega(todas_);
    cdsPesquisa.setRecNo(recNo);
    return true;
}

QVariant TF_PesquisaGlobal_sg::Open(const QString &SQL, int ResultField, int DefaultField,
                                    int DefaultOperator, pgStyle Style, int PacketRecord,
                                    const QString &OrderField, const QVariantMap &params) {
    platform::Connection &connection = Connection ? *Connection : session::mainConnection();
    cdsPesquisa.Close();
    cdsPesquisa.setProvider(nullptr);
    dsp_.reset();
    query_ = std::make_unique<Query>(connection);
    query_->Name = QStringLiteral("qryPesquisa");
    dialect_ = &connection.dialect();
    dsp_ = std::make_unique<Provider>(*query_, QString());
    packet_ = PacketRecord;
    params_ = params;
    palavra_ = QVariant();
    resultField_ = ResultField;
    filtered_ = esgotado_ = false;
    picked_.clear();
    Word_Search.setText(QString());

    const TCaptions split = SeparaCaptions(SQL);
    Select = split.Select;
    Campos = split.Campos;
    if (packet_ == -1) {
        QString text = QStringLiteral("SELECT * FROM (") + Select + QStringLiteral(") PESQUISA");
        if (!OrderField.isEmpty())
            text += QStringLiteral(" ORDER BY ") + columnReference(OrderField, {}) + QStringLiteral(" ASC");
        query_->setSQL(text);
        Vincula(*query_);
        cdsPesquisa.setProvider(dsp_.get());
        cdsPesquisa.Open();
        defs_.clear();
        todas_.clear();
        for (int i = 0; i < cdsPesquisa.FieldCount(); ++i)
            defs_.push_back({cdsPesquisa.Fields(i).FieldName(), cdsPesquisa.Fields(i).DataType(),
                             cdsPesquisa.Fields(i).Size()});
        for (int r = 0; r < cdsPesquisa.RecordCount(); ++r)
            todas_.push_back(cdsPesquisa.rowAt(r));
    } else {
        MontaLinhas(SQL, OrderField);
        abrePacote();
    }
    montaColunas();

    if (Style == pgStyle::pgWordSearch) {
        ComboBox1.Items = Campos;
        ComboBox1.setItemIndex(std::clamp(DefaultField - 1, -1, int(Campos.size()) - 1));
        const QString chosen = ComboBox1.Text();
        for (int i = int(ComboBox1.Items.size()) - 1; i >= 0; --i)
            if (ComboBox1.Items[i].compare(QStringLiteral("ROWID"), Qt::CaseInsensitive) == 0)
                ComboBox1.Items.removeAt(i);
        ComboBox1.setItemIndex(int(ComboBox1.Items.indexOf(chosen)));
        ComboBox2.setItemIndex(std::clamp(DefaultOperator - 1, 0, int(operadorItens().size()) - 1));
    }
    AplicaEstilo(Style);

    const bool picked = ShowModal() == ModalResult::Ok && cdsPesquisa.Active() && !cdsPesquisa.IsEmpty() &&
                        ResultField >= 1 && ResultField <= cdsPesquisa.FieldCount();
    // The rows stay in memory; the statement and its hold on the connection end with the lookup.
    cdsPesquisa.setProvider(nullptr);
    dsp_.reset();
    query_.reset();
    if (!picked) return QVariant();
    picked_ = cdsPesquisa.rowAt(cdsPesquisa.RecNo() - 1);
    const QVariant result = picked_[ResultField - 1];
    filtered_ = false;
    cdsPesquisa.Close();
    return result;
}

void TF_PesquisaGlobal_sg::PalavraMudou() {
    if (packet_ == -1 && cdsPesquisa.Active()) filtraMemoria();
}

void TF_PesquisaGlobal_sg::B_LocalizaClick() {
    if (!query_) return;
    if (packet_ == -1) {
        filtraMemoria();
        return;
    }
    CondicaoNasLinhas(ComboBox1.Text());
    abrePacote();
}

void TF_PesquisaGlobal_sg::filtraMemoria() {
    const QString word = PalavraCaixa();
    // The column of the chosen caption (the captions follow the query's columns in order).
    const int column = int(Campos.indexOf(ComboBox1.Text()));
    if (word.isEmpty() || column < 0 || column >= defs_.size()) {
        filtered_ = false;
        carrega(todas_);
        return;
    }
    const TOperador op = OperadorSelecionado();
    const FieldType type = defs_[column].type;
    const bool numeric = type == FieldType::Integer || type == FieldType::Float;
    const bool pattern =
        op == TOperador::Iniciado || op == TOperador::Finalizado || op == TOperador::Contendo;
    double number = 0;
    const bool wordIsNumber =
        TryStrToFloat(word, number) || TryStrToFloat(QString(word).replace(u'.', u','), number);
    std::vector<DataSet::Row> rows;
    for (const DataSet::Row &row : todas_) {
        const QVariant &value = row[column];
        bool keep = false;
        if (numeric && pattern) {
            keep = wordIsNumber && !VarIsNull(value) && VarToFloat(value) == number;
        } else {
            QString text = VarToStr(value);
            if (RadioMaiuscula.Checked()) text = text.toUpper();
            if (RadioMinuscula.Checked()) text = text.toLower();
            keep = !VarIsNull(value) && PredicadoAceita(op, text, word);
        }
        if (keep) rows.push_back(row);
    }
    filtered_ = true;
    carrega(std::move(rows));
}

static bool rowLess(const DataSet::Row &a, const DataSet::Row &b, const std::vector<int> &columns) {
    for (int c : columns) {
        const QVariant &x = a[c], &y = b[c];
        if (VarIsNull(x) != VarIsNull(y)) return VarIsNull(x); // nulls first
        if (VarIsNull(x)) continue;
        const QPartialOrdering order = QVariant::compare(x, y);
        if (order == QPartialOrdering::Less) return true;
        if (order == QPartialOrdering::Greater) return false;
        if (order == QPartialOrdering::Unordered) {
            const int t = VarToStr(x).compare(VarToStr(y));
            if (t != 0) return t < 0;
        }
    }
    return false;
}

void TF_PesquisaGlobal_sg::OrdenaGrade(const QStringList &fieldNames) {
    if (!query_) return;
    if (packet_ != -1) {
        dialogs().setBusy(true);
        struct Idle {
            ~Idle() { dialogs().setBusy(false); }
        } idle;
        OrdemNasLinhas(fieldNames);
        abrePacote();
        return;
    }
    std::vector<int> columns;
    for (const QString &name : fieldNames)
        for (int i = 0; i < defs_.size(); ++i)
            if (defs_[i].name.compare(name, Qt::CaseInsensitive) == 0) columns.push_back(i);
    std::stable_sort(todas_.begin(), todas_.end(),
                     [&](const DataSet::Row &a, const DataSet::Row &b) { return rowLess(a, b, columns); });
    if (filtered_)
        filtraMemoria();
    else
        carrega(todas_);
}

} // namespace ui
