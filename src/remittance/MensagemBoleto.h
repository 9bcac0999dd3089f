#pragma once
// The message printed on the boletos a bank issues for the company: a template kept on a bank row
// of the ERP, whose placeholders are filled from the title ("<numero nota>", "<numero pedido>",
// "<codigo cliente>", "<codigo agente>", "<valor abatimento>"). Read through the module's main
// connection; a template that cannot be read gives an empty message, and a placeholder whose value
// cannot be read stays as written: a message never stops a remittance.

#include <QString>

namespace remittance {

// The message for the title `chaveTitulo`, from the template of the bank row `bancoModelo`;
// `valorAbatimento` (in reais) is the rebate the remittance grants, 0 for none.
QString ComporMensagemBoleto(double bancoModelo, double chaveTitulo, double valorAbatimento);

} // namespace remittance
