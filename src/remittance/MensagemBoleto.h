#pragma once
// The message some banks print on the boleto of a title, composed from a template the ERP keeps on
// a bank row (ORBIS_FIN.BANCO.OBSERVACAO_BOLETO) with the title's invoice, order, customer and agent
// filled in, and the rebate granted.

#include <QString>
#include <memory>

namespace platform {
class Connection;
}

namespace remittance {

// The messages of one remittance: the template is read once, on the first title; the title's values
// through statements prepared once. Without the module's connection there is no template.
class MensagemBoleto {
public:
    explicit MensagemBoleto(double bancoModelo);
    ~MensagemBoleto();

    // The template with "<numero nota>", "<numero pedido>", "<codigo cliente>", "<codigo agente>" and
    // "<valor abatimento>" resolved for the title `chave`; `abatimento` is the rebate in units. A
    // query that fails leaves the text as it was before its step (no template: empty text).
    QString compor(double chave, double abatimento);

private:
    struct Consultas;
    double bancoModelo_;
    bool lido_ = false;
    QString modelo_;
    std::unique_ptr<Consultas> consultas_;
};

// The rebate column of a remittance row in units: the 9(11)V99 cents the host delivers, or the plain
// number it delivers for accounts whose boletos an outside component prints.
double AbatimentoDaColuna(const QString &valorAbatimento);

// The message of one title, reading the template anew (for a single title; a remittance keeps one
// MensagemBoleto for all its titles).
QString ComporMensagemBoleto(double bancoModelo, double chaveTitulo, double valorAbatimento);

} // namespace remittance
