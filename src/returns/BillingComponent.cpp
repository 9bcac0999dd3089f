#include "returns/BillingComponent.h"

#include "importers/Frame.h"
#include "importers/RecordReader.h"
#include "importers/reasons/BradescoReasons.h"
#include "platform/Errors.h"
#include "platform/Values.h"

#include <QDir>

namespace returns {

BillingComponentFactory &billingComponentFactory() {
    static BillingComponentFactory factory = [] { return std::make_unique<LeitorCobrancaModulo>(); };
    return factory;
}

std::unique_ptr<BillingComponent> createBillingComponent() {
    const BillingComponentFactory &factory = billingComponentFactory();
    return factory ? factory() : std::make_unique<LeitorCobrancaModulo>();
}

void LeitorCobrancaModulo::CarregaArquivosRetorno() {
    using importers::RecordReader;
    if (LayoutRetorno != u"CNAB400")
        throw platform::Error(
            QStringLiteral("Layout %1 não disponível no leitor de retorno do módulo.").arg(LayoutRetorno));
    importers::ReturnFile file(QDir(DiretorioArquivoRetorno).filePath(ArquivoRetorno));
    QString text;
    while (file.readLine(text)) {
        const RecordReader r(text);
        if (r.raw(1, 1) != u"1") continue; // header, trailer and unknown records
        OcorrenciaCobranca o;
        o.NumeroControleParticipante = r.raw(38, 25);
        o.NossoNumero = r.text(71, 11);
        o.CodigoOcorrencia = r.number(109, 2);
        o.DataOcorrencia = r.date6(111).date();
        o.ValorTarifa = r.money(176, 13);
        o.ValorOutrasDespesas = r.money(189, 13);
        o.ValorPago = r.money(254, 13);
        o.DataCredito = r.date6(296).date();
        const QString motivos =
            importers::describeReasons(importers::reasons::bradesco(), o.CodigoOcorrencia, r.raw(319, 20));
        if (!motivos.isEmpty()) o.MotivosRejeicao = motivos.split(QStringLiteral(", "));
        // Bradesco's settlements: normal, at the notary's office, after write-off.
        o.Pagamento = o.CodigoOcorrencia == 6 || o.CodigoOcorrencia == 15 || o.CodigoOcorrencia == 17;
        OcorrenciasCobranca.push_back(std::move(o));
    }
}

} // namespace returns
