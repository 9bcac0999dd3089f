#pragma once
// The outside billing component some accounts read their returns with ("CobreBemX.ContaCorrente"
// on the ERP's desktops): the screen sets the account, the folder, the file and the layout, lets
// it load the file and walks its occurrences. Only these calls are fixed; how it reads files and
// converts fields is its own. The module ships a stand-in that reads the file with the module's
// own record reader; a host may install the real one.

#include <QDate>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

namespace returns {

// One occurrence the component read from the return file.
struct OcorrenciaCobranca {
    QString NumeroControleParticipante; // the company's control number as the remittance wrote it
    QString NossoNumero;
    double CodigoOcorrencia = 0;
    QDate DataOcorrencia;           // invalid when the file's date does not convert
    double ValorTarifa = 0;         // collection fee
    double ValorOutrasDespesas = 0; // other charges
    double ValorPago = 0;
    QDate DataCredito;           // invalid when not given or not convertible
    QStringList MotivosRejeicao; // descriptions of the reason codes
    bool Pagamento = false;      // the occurrence is a payment
};

class BillingComponent {
public:
    virtual ~BillingComponent() = default;

    QString CodigoAgencia;           // agency "-" digit
    QString NumeroContaCorrente;     // account "-" digit
    QString DiretorioArquivoRetorno; // folder of the return file
    QString ArquivoRetorno;          // file name without folder
    QString LayoutRetorno;           // "FEBRABAN240", "SIGCB240" or "CNAB400"
    std::vector<OcorrenciaCobranca> OcorrenciasCobranca;

    // Reads the return file into the occurrence list; raises platform::Error when it cannot.
    virtual void CarregaArquivosRetorno() = 0;
};

// Makes the component the screen uses; the default makes the module's stand-in.
using BillingComponentFactory = std::function<std::unique_ptr<BillingComponent>()>;
BillingComponentFactory &billingComponentFactory();
std::unique_ptr<BillingComponent> createBillingComponent();

// The module's stand-in: CNAB 400 files in the Bradesco positions; the CNAB 240 layouts are
// refused with a clear message until their reader is added.
class LeitorCobrancaModulo : public BillingComponent {
public:
    void CarregaArquivosRetorno() override;
};

} // namespace returns
