#include "ContextoJson.h"

#include "erp/Routines.h"
#include "platform/Errors.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace host {

using cobranca::FieldDef;
using cobranca::FieldType;
using cobranca::Row;

namespace {

void load(cobranca::HostDataSet &target, const QJsonValue &value, const QString &name) {
    if (value.isUndefined() || value.isNull()) {
        target.LoadData({}, {});
        return;
    }
    if (!value.isArray())
        throw platform::Error(QStringLiteral("Contexto: \"%1\" deve ser uma lista de linhas.").arg(name));
    QList<FieldDef> defs;
    QHash<QString, int> index;
    const QJsonArray rows = value.toArray();
    for (int r = 0; r < rows.size(); ++r) {
        if (!rows[r].isObject())
            throw platform::Error(
                QStringLiteral("Contexto: a linha %1 de \"%2\" não é um objeto.").arg(r + 1).arg(name));
        const QJsonObject row = rows[r].toObject();
        for (auto it = row.begin(); it != row.end(); ++it) {
            const QString column = it.key().toUpper();
            if (index.contains(column)) continue;
            index.insert(column, int(defs.size()));
            defs.push_back({column, it.value().isDouble() ? FieldType::Float : FieldType::String, 0});
        }
    }
    std::vector<Row> data;
    data.reserve(rows.size());
    for (const QJsonValue &v : rows) {
        Row row(defs.size());
        const QJsonObject object = v.toObject();
        for (auto it = object.begin(); it != object.end(); ++it) {
            const QJsonValue &cell = it.value();
            row[index.value(it.key().toUpper())] = cell.isNull() ? QVariant() : cell.toVariant();
        }
        data.push_back(std::move(row));
    }
    target.LoadData(defs, std::move(data));
}

} // namespace

void carregarContextoJson(const QByteArray &json, cobranca::TF_ArquivoRemessaDetalhe &form) {
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(json, &error);
    if (doc.isNull())
        throw platform::Error(QStringLiteral("Contexto: JSON inválido na posição %1: %2")
                                  .arg(error.offset)
                                  .arg(error.errorString()));
    if (!doc.isObject()) throw platform::Error(QStringLiteral("Contexto: o JSON deve ser um objeto."));
    const QJsonObject root = doc.object();

    const QJsonObject params = root.value(QStringLiteral("parametros")).toObject();
    for (auto it = params.begin(); it != params.end(); ++it)
        form.qryRemessaCNAB400.setParam(it.key(), it.value().toVariant());
    load(form.qryRemessaCNAB400, root.value(QStringLiteral("qryRemessaCNAB400")),
         QStringLiteral("qryRemessaCNAB400"));
    load(form.Q_Parametros, root.value(QStringLiteral("Q_Parametros")), QStringLiteral("Q_Parametros"));
    load(form.Q_Banco, root.value(QStringLiteral("Q_Banco")), QStringLiteral("Q_Banco"));
    load(form.Q_ArquivoReal, root.value(QStringLiteral("Q_ArquivoReal")), QStringLiteral("Q_ArquivoReal"));
    load(form.Q_ArquivoItau, root.value(QStringLiteral("Q_ArquivoItau")), QStringLiteral("Q_ArquivoItau"));

    // The guarantor addresses: the generator opens the query for one CNPJ at a time.
    auto addresses = std::make_shared<cobranca::HostDataSet>();
    load(*addresses, root.value(QStringLiteral("Q_BradescoRegistro7")),
         QStringLiteral("Q_BradescoRegistro7"));
    form.Q_BradescoRegistro7.OnOpen = [addresses](cobranca::HostDataSet &target) {
        const QString wanted =
            erp::Routines::SO_NUMERO(target.ParamByName(QStringLiteral("CNPJ")).toString());
        const int cnpj = addresses->FieldNames().indexOf(QStringLiteral("CNPJ"));
        QList<FieldDef> defs;
        for (int i = 0; i < addresses->Fields().size(); ++i)
            if (i != cnpj)
                defs.push_back({addresses->Fields()[i].name.toLower(), addresses->Fields()[i].type});
        std::vector<Row> rows;
        for (const Row &address : addresses->Rows()) {
            if (cnpj < 0 || erp::Routines::SO_NUMERO(address.value(cnpj).toString()) != wanted) continue;
            Row row = address;
            row.removeAt(cnpj);
            rows.push_back(row);
            break;
        }
        target.LoadData(defs, std::move(rows));
    };
}

} // namespace host
