#pragma once
// The remittance as the host hands it to a generator: its remittance detail screen object, of which
// a generator reads only these members. The host fills them (from its database, or from its own
// data) and passes the address of its variable that holds the object; the generator never replaces
// the object.

#include "platform/ClientDataSet.h"

#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <functional>

namespace cobranca {

// A dataset the host fills. Params carries the values the host opened it with (CODIGO_BANCO and
// SEQUENCIAL_REMESSA for the main query) or that a generator sets before opening it (CNPJ of the
// guarantor query); OnOpen, when set, loads the rows for them with LoadData.
class HostDataSet : public platform::ClientDataSet {
public:
    QVariantMap Params;
    QVariant ParamByName(const QString &name) const { return Params.value(name.toUpper()); }
    void setParam(const QString &name, const QVariant &value) { Params.insert(name.toUpper(), value); }
    std::function<void(HostDataSet &)> OnOpen;

    void Open() override {
        if (Active()) return;
        if (OnOpen)
            OnOpen(*this);
        else
            platform::ClientDataSet::Open();
    }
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
using GeradorRemessa = void (*)(TF_ArquivoRemessaDetalhe **Form);

} // namespace cobranca
