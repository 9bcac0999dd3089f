#pragma once
// The five mapping tables between the ERP's datasets and the boleto service's records (title and
// payer, printing, beneficiary, account, agreement), and the writing of one record as the
// service's JSON from a table.
//
// A table is an ordered list of (key, entry) pairs; keys may repeat (the title table has several
// entries without a column, all under the empty key). The tables are built once, on first use, in
// the order MapeamentoTitulo, MapeamentoImpressao, MapeamentoCedente, MapeamentoConta,
// MapeamentoConvenio, and live as long as the module.

#include "webservice/DeDadosParaJSON.h"

#include <QJsonObject>
#include <QString>
#include <QVariant>
#include <functional>
#include <utility>
#include <vector>

namespace webservice {

class TMapeamento {
public:
    using Par = std::pair<QString, TDeDadosParaJSON>;
    explicit TMapeamento(std::vector<Par> pares) : pares_(std::move(pares)) {}

    // The entry of the first pair whose key equals `chave` without regard to case; nullptr if none.
    const TDeDadosParaJSON *Localiza(const QString &chave) const;
    // The pairs in table order.
    const std::vector<Par> &Pares() const { return pares_; }

private:
    std::vector<Par> pares_;
};

const TMapeamento &MapeamentoTitulo();
const TMapeamento &MapeamentoImpressao();
const TMapeamento &MapeamentoCedente();
const TMapeamento &MapeamentoConta();
const TMapeamento &MapeamentoConvenio();

// One record as the service's JSON: every entry of `tabela` whose value `valor` gives (by the
// entry's column, or by its key where the entry has no column) becomes its member, written as the
// entry's kind says: text; number; integer; true/false (1, "S", "true"); dates as "dd/mm/yyyy" and
// date-times as "dd/mm/yyyy hh:nn:ss" (the service's regional form); money as text with two
// decimals and a decimal comma ("1234,50"). A null value leaves the member out.
QJsonObject RegistroJSON(const TMapeamento &tabela, const std::function<QVariant(const QString &)> &valor);

} // namespace webservice
