#pragma once
// What the bank-specific CNAB 400 generators write alike. Most banks copied one another's CNAB 400
// detail: after the bank's own identification of the company and the title (positions 1-108) they
// all carry the instruction, the title, its amounts and the payer at the same places (109-351).
// Each bank's file writes its own header, the first part of its detail and its extra records, and
// takes that common part from here.

#include "remittance/Formatting.h"
#include "remittance/Frame.h"

namespace remittance::layouts::cnab400 {

// Right-aligned, zero-filled, leftmost n characters kept.
QString N(const QString &text, int n);
// Left-aligned, blank-filled, leftmost n characters kept.
QString A(const QString &text, int n);
// Names and addresses as the banks read them: upper-cased, fitted to the field, accents replaced.
QString Cleaned(const QString &text, int n);
QString Zeros(int n);

// The column as the record carries it: N or A of its text.
QString N(GeneratorRun &r, const char *column, int n);
QString A(GeneratorRun &r, const char *column, int n);
QString Cleaned(GeneratorRun &r, const char *column, int n);

// The our-number column in n digits; zeros when the title has none ("", "." or "0").
QString nossoNumero(GeneratorRun &r, const char *column, int n);
// "A" when the account sends its titles as accepted, else "N".
QString aceite(GeneratorRun &r);
// The title's species: "01" duplicata (DM), "02" promissory note (NP), "99" anything else.
QString especie(GeneratorRun &r);
// True when the title has an output invoice (a host that hands text over may send the column empty).
bool temNotaFiscal(GeneratorRun &r);

// Positions 109-351 of the detail: instruction, title number, due date, value, collecting bank
// (140-142) and agency (143-147), species, acceptance, issue date, the two standing instructions,
// daily interest, discount date and amount, IOF, rebate, and the payer (inscription, name,
// street, district, postal code, city, state), each cleaned as the banks read names.
void corpoDoDetalhe(RecordWriter &w, GeneratorRun &r, const QString &bancoCobrador,
                    const QString &agenciaCobradora = Zeros(5));

// Positions 352-394 in the usual form: the guarantor's name when the account prints one (40),
// the protest days (2) and the currency code the bank asks for (1).
void sacadorEProtesto(RecordWriter &w, GeneratorRun &r, const QString &moeda);

// Type 4 after a detail: the title's electronic invoice (access key, number, series, total and
// issue date), numbered by the generator's counter.
void registroNotaFiscal(GeneratorRun &r);

// Trailer: "9", blanks and the record count at 395-400.
void trailer(GeneratorRun &r, const QString &registros);

// Layout items: 0 refused with the "CNAB240" message, 1 accepted, others refused.
LayoutCheck somenteCnab400(const QString &agente, bool factoring = false);

} // namespace remittance::layouts::cnab400
