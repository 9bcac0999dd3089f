#pragma once
// The remittance as the host hands it to a generator: its remittance detail screen object, of which
// a generator reads only these members. The host fills them (from its database, or from its own
// data) and passes the address of its variable that holds the object; the generator never replaces
// the object.
//
// Everything here is defined in this header and needs only Qt Core: a host compiles and links
// against it without any code of the module, whose own classes stay inside the library.

#include "cobranca/cobranca.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>
#include <functional>
#include <utility>
#include <vector>

namespace cobranca {

// What the values of a column are: text, whole numbers, numbers with decimals, dates and times.
enum class FieldType { String, Integer, Float, DateTime };

struct FieldDef {
    QString name;
    FieldType type = FieldType::String;
    int size = 0; // characters of a text column, 0 when unbounded
};

// One row: one value per column, in the order of the columns; a null QVariant is a null value.
using Row = QList<QVariant>;

// A dataset the host fills. Params carries the values the host opened it with (CODIGO_BANCO and
// SEQUENCIAL_REMESSA for the main query) or that a generator sets before opening it (CNPJ of the
// guarantor query); OnOpen, when set, loads the rows for them with LoadData.
class HostDataSet {
public:
    QVariantMap Params;
    QVariant ParamByName(const QString &name) const { return Params.value(name.toUpper()); }
    void setParam(const QString &name, const QVariant &value) { Params.insert(name.toUpper(), value); }
    std::function<void(HostDataSet &)> OnOpen;

    // Replaces the columns and rows; the dataset is open afterwards.
    void LoadData(QList<FieldDef> fields, std::vector<Row> rows) {
        fields_ = std::move(fields);
        rows_ = std::move(rows);
        active_ = true;
    }
    void Open() {
        if (active_) return;
        if (OnOpen) OnOpen(*this);
        active_ = true;
    }
    // Forgets the rows; the columns stay, so an empty dataset still names them.
    void Close() {
        active_ = false;
        rows_.clear();
    }

    bool Active() const { return active_; }
    const QList<FieldDef> &Fields() const { return fields_; }
    const std::vector<Row> &Rows() const { return rows_; }
    int RecordCount() const { return int(rows_.size()); }
    bool IsEmpty() const { return rows_.empty(); }
    QStringList FieldNames() const {
        QStringList names;
        for (const FieldDef &f : fields_)
            names << f.name;
        return names;
    }
    // The value of a column (name compared ignoring case) in a row; null when either is missing.
    QVariant value(int row, const QString &column) const {
        if (row < 0 || row >= RecordCount()) return QVariant();
        for (int i = 0; i < fields_.size(); ++i)
            if (fields_[i].name.compare(column, Qt::CaseInsensitive) == 0)
                return rows_[std::size_t(row)].value(i);
        return QVariant();
    }

private:
    QList<FieldDef> fields_;
    std::vector<Row> rows_;
    bool active_ = false;
};

// The layout choice of the screen: 0 "CNAB240 Febraban", 1 "CNAB 400", 2 "CNAB 444",
// 3 "CNAB240 Autbank".
struct RadioGroup {
    int ItemIndex = 1;
    QStringList Items{QStringLiteral("CNAB240 Febraban"), QStringLiteral("CNAB 400"),
                      QStringLiteral("CNAB 444"), QStringLiteral("CNAB240 Autbank")};
};

class TF_ArquivoRemessaDetalhe {
public:
    HostDataSet qryRemessaCNAB400; // one row per instruction to send
    RadioGroup rgLayout;
    QString NomeArquivoRemessa;      // full path of the file to create
    HostDataSet Q_ArquivoReal;       // Banco Real generator only
    HostDataSet Q_ArquivoItau;       // first Itaú generator only
    HostDataSet Q_Parametros;        // RAZAO_SOCIAL of the company
    HostDataSet Q_Banco;             // CODIGO_BANCO of the bank
    HostDataSet Q_BradescoRegistro7; // guarantor's address by the parameter CNPJ
};

// The shape of every generator export: the address of the host's variable holding the screen.
// The result is 1 when the generator ran to its end (a layout it refused included: the file is
// then empty), 0 when it stopped on an error or a refusal it had shown; see cobranca.h.
using GeradorRemessa = int32_t (*)(TF_ArquivoRemessaDetalhe **Form);

} // namespace cobranca
