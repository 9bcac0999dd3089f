#pragma once
// What the bank-specific CNAB 400 generators write alike. Most banks copied one another's CNAB 400
// detail: after the bank's own identification of the company and the title (positions 1-108) they
// all carry the instruction, the title, its amounts and the payer at the same places (109-351).
// Each bank's file writes its own header, the first part of its detail and its extra records, and
// takes that common part from here.

#include "remittance/Formatting.h"
#include "remittance/Frame.h"

#include <functional>
#include <utility>
#include <vector>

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

// The header (type 0): "0", the operation (2), "REMESSA", the service code (10-11) and name
// (12-26); the company at the bank (27-46); its name (47-76, upper-cased and cleaned); the bank's code
// and name (77-94); DATA_REMESSA (95-100); the bank's own texts at their places in 101-394, blanks
// elsewhere; and the record number "000001".
struct Header {
    QString empresa;                                  // 27-46, blank-completed
    QString banco;                                    // 77-94, blank-completed
    std::vector<std::pair<int, QString>> textos = {}; // at their positions within 101-394
    QString operacao = QStringLiteral("1");
    QString servico = QStringLiteral("01");
    QString nomeServico = QStringLiteral("COBRANCA");
    QString nomeEmpresa = {}; // null: NOME_EMPRESA
};
void header(GeneratorRun &r, const Header &h);

// Positions 1-17 of the detail: "1" and the company's inscription (type and CPF/CNPJ).
void inicioDoDetalhe(RecordWriter &w, GeneratorRun &r);

// Positions 109-351 of the detail: instruction, title number, due date, value, collecting bank
// (140-142) and agency (143-147), species, acceptance, issue date, the two standing instructions,
// daily interest, discount date and amount, IOF, rebate, and the payer (inscription, name,
// street, district, postal code, city, state), each cleaned as the banks read names.
void corpoDoDetalhe(RecordWriter &w, GeneratorRun &r, const QString &bancoCobrador,
                    const QString &agenciaCobradora = Zeros(5));

// Positions 352-394 in the usual form: the guarantor's name when the account prints one (40),
// the protest days (2) and the currency code the bank asks for (1).
void sacadorEProtesto(RecordWriter &w, GeneratorRun &r, const QString &moeda);

// Positions 109-400 of the usual detail (the common part, the guarantor, the protest days and the
// currency code), then the record number; writes the record.
void fimDoDetalhe(RecordWriter &w, GeneratorRun &r, const QString &bancoCobrador, const QString &moeda,
                  const QString &numero, const QString &agenciaCobradora = Zeros(5));

// Type 4 after a detail: the title's electronic invoice (access key, number, series, total and
// issue date), numbered by the generator's counter.
void registroNotaFiscal(GeneratorRun &r);

// Trailer: "9", blanks and the record count at 395-400.
void trailer(GeneratorRun &r, const QString &registros);

// Layout items: 0 refused with the "CNAB240" message, 1 accepted, others refused.
LayoutCheck somenteCnab400(const QString &agente, bool factoring = false);

// How the records are numbered: by the rows (one detail each: SEQUENCIAL_LINHA, TOTAL_LINHAS), or
// counted as they are written (layouts with more than one record per row).
enum class Numeracao { PelasLinhas, Contada };
// The number of the detail being written.
QString numeroDoDetalhe(GeneratorRun &r, Numeracao numeracao);

// The frame with the usual trailer: the header, the records of each row, the trailer numbered as
// `numeracao` says.
void gera(TF_ArquivoRemessaDetalhe **Form, LayoutCheck layouts, std::function<void(GeneratorRun &)> header,
          std::function<void(GeneratorRun &)> detail, Numeracao numeracao);

} // namespace remittance::layouts::cnab400
