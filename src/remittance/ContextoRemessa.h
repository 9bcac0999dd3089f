#pragma once
// The host's remittance screen as the generators read it. The host hands over plain datasets (see
// cobranca/ArquivoRemessa.h); here each becomes a dataset of the module with the host's columns and
// rows, so a layout reads it with the cursor, FieldByName and the conversions of every other
// dataset, and a missing column raises the same field-not-found error, naming the host's dataset.

#include "cobranca/ArquivoRemessa.h"
#include "platform/ClientDataSet.h"

namespace remittance {

// One dataset of the host. Open as the host left it; opening it again asks the host for the rows
// of the parameters a generator set (OnOpen of the host's dataset).
class DadosDoHost : public platform::ClientDataSet {
public:
    DadosDoHost(cobranca::HostDataSet &host, const QString &nome);
    QVariant ParamByName(const QString &name) const { return host_.ParamByName(name); }
    void setParam(const QString &name, const QVariant &value) { host_.setParam(name, value); }
    void Open() override;
    void Close() override;

private:
    void load();
    cobranca::HostDataSet &host_;
    bool carregando_ = false;
};

class ContextoRemessa {
public:
    explicit ContextoRemessa(cobranca::TF_ArquivoRemessaDetalhe &tela);
    DadosDoHost qryRemessaCNAB400;
    const cobranca::RadioGroup &rgLayout;
    const QString &NomeArquivoRemessa;
    DadosDoHost Q_ArquivoReal;
    DadosDoHost Q_ArquivoItau;
    DadosDoHost Q_Parametros;
    DadosDoHost Q_Banco;
    DadosDoHost Q_BradescoRegistro7;
};

} // namespace remittance
