/*
 * Turns the host screen's datasets into module datasets. DadosDoHost copies a host dataset's field
 * definitions and rows into a ClientDataSet, and ContextoRemessa wraps each query of the screen in
 * one of them under the query's own name. Rows load on construction when the host is already
 * active, or later on Open.
 */
#include "remittance/ContextoRemessa.h"

namespace remittance {

namespace {
// String, and any value outside the listed types, maps to String.
platform::FieldType tipoDoModulo(cobranca::FieldType tipo) {
    switch (tipo) {
    case cobranca::FieldType::Integer:
        return platform::FieldType::Integer;
    case cobranca::FieldType::Float:
        return platform::FieldType::Float;
    case cobranca::FieldType::DateTime:
        return platform::FieldType::DateTime;
    case cobranca::FieldType::String:
        break;
    }
    return platform::FieldType::String;
}
} // namespace

DadosDoHost::DadosDoHost(cobranca::HostDataSet &host, const QString &nome) : host_(host) {
    Name = nome;
    if (host_.Active()) load();
}

// Rows are copied from the host; a row longer than the fields is left as it is.
void DadosDoHost::load() {
    QVector<platform::FieldDef> defs;
    for (const cobranca::FieldDef &f : host_.Fields())
        defs.push_back({f.name, tipoDoModulo(f.type), f.size});
    std::vector<Row> rows(host_.Rows().begin(), host_.Rows().end());
    // A row shorter than the columns reads as nulls at its end.
    for (Row &row : rows)
        if (row.size() < defs.size()) row.resize(defs.size());
    carregando_ = true; // LoadData closes first: that close is the module's alone
    LoadData(defs, std::move(rows));
    carregando_ = false;
}

// An already active dataset is not reloaded; otherwise the host opens first so its rows exist to
// load.
void DadosDoHost::Open() {
    if (Active()) return;
    host_.Open();
    load();
}

// The host closes only when the close does not come from load().
void DadosDoHost::Close() {
    ClientDataSet::Close();
    if (!carregando_) host_.Close();
}

// rgLayout and NomeArquivoRemessa are taken from the screen directly, without a wrapper.
ContextoRemessa::ContextoRemessa(cobranca::TF_ArquivoRemessaDetalhe &tela)
    : qryRemessaCNAB400(tela.qryRemessaCNAB400, QStringLiteral("qryRemessaCNAB400")), rgLayout(tela.rgLayout),
      NomeArquivoRemessa(tela.NomeArquivoRemessa),
      Q_ArquivoReal(tela.Q_ArquivoReal, QStringLiteral("Q_ArquivoReal")),
      Q_ArquivoItau(tela.Q_ArquivoItau, QStringLiteral("Q_ArquivoItau")),
      Q_Parametros(tela.Q_Parametros, QStringLiteral("Q_Parametros")),
      Q_Banco(tela.Q_Banco, QStringLiteral("Q_Banco")),
      Q_BradescoRegistro7(tela.Q_BradescoRegistro7, QStringLiteral("Q_BradescoRegistro7")) {}

} // namespace remittance
