// CNAB 400 remittance of the Bradesco family (being written).

#include "platform/Errors.h"
#include "remittance/Frame.h"
#include "remittance/Generators.h"

namespace remittance::layouts {

#define COBRANCA_PENDING(name)                                                                               \
    void name(cobranca::TF_ArquivoRemessaDetalhe **) {                                                       \
        throw platform::Error(QStringLiteral(#name " ainda não disponível"));                                \
    }
COBRANCA_GENERATORS(COBRANCA_PENDING)

} // namespace remittance::layouts
