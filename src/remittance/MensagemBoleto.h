#pragma once
// The message some banks print on the boleto of a title, composed from a template the ERP keeps on
// a bank row (ORBIS_FIN.BANCO.OBSERVACAO_BOLETO) with the title's invoice, order, customer and agent
// filled in, and the rebate granted.

#include <QString>

namespace remittance {

// The template of bank row `bancoModelo` with "<numero nota>", "<numero pedido>", "<codigo cliente>",
// "<codigo agente>" and "<valor abatimento>" resolved for the title `chave`; `abatimento` is the rebate
// in units. A query that fails leaves the text as it was before its step (no template: empty text);
// without the module's connection there is no template.
QString ComporMensagemBoleto(double bancoModelo, double chave, double abatimento);

// The rebate column of a remittance row in units: the 9(11)V99 cents the host delivers, or the plain
// number it delivers for accounts whose boletos an outside component prints.
double AbatimentoDaColuna(const QString &valorAbatimento);

} // namespace remittance
