#pragma once
// The number-formatting routines of the ERP's remittance package (ORBIS_FIN.PKG_REMESSA) as plain
// functions, one per database function and named like it.
//
// Each NUMERO_TITULO_* answers the title's "nosso número" as printed, check digit included, by the
// rule that bank publishes. The text is the bank's number immediately followed by its check digit:
// digits only, no carteira prefix, no "/" or "-". That is how the banks' remittance and return files
// carry it, and the remittance layouts copy this text straight into their fixed numeric fields (one
// of them even reads it as an integer), so separators would corrupt the file.
//
// Input numbers are read as their digits (anything else, such as "-" or ".", is skipped), and are
// zero-filled on the left to the bank's width; a number longer than the width keeps all its digits.
// A number without any digit (Null, empty, the ERP's "." placeholder) gives a null QString, as the
// database function gives Null.

#include <QDate>
#include <QString>

namespace erp::pkg_remessa {

// Check digit "módulo 10": digits weighted 2, 1, 2, 1, ... from the right, the digits of each product
// summed; the result is 10 minus the sum modulo 10, and 0 when that is 10. Non-digits are skipped.
int modulo10(const QString &digits);

// Remainder "módulo 11": the sum of the digits weighted 2, 3, ... maxWeight from the right (starting
// again at 2 after maxWeight), modulo 11. Banks differ in how they turn the remainder into a digit,
// so each caller maps it. Non-digits are skipped.
int modulo11(const QString &digits, int maxWeight = 9);

// Banco do Brasil (001). Agreements of 7 digits (tamanhoConvenio >= 7), and any number longer than
// 11 digits, use the 17-digit nosso número (agreement followed by the sequence), which has no check
// digit: 17 digits. Agreements of 4 and 6 digits use an 11-digit number (agreement and sequence)
// followed by its check digit, módulo 11 weights 2 to 9 with remainder 1 printed "X" and remainder 0
// printed "0" (the bank's "pesos 9 a 2" read from the other side): 12 characters, e.g. "12345600005X".
QString NUMERO_TITULO_BRASIL(const QString &nossoNumero, int tamanhoConvenio);

// Caixa (104), SIGCB collection. The number is 15 digits and its check digit is módulo 11 weights
// 2 to 9 over the 17-digit nosso número "modalidade + number"; results 10 and 11 give 0. The
// modalidade is "14" for a registered carteira and "24" for an unregistered one ("SR" or a carteira
// starting with 2), the company issuing the boleto; a stored number of 16-17 digits brings its own
// modalidade in front. Printed: 15 digits followed by the check digit (16 characters), e.g.
// "0000000111369979". When the boleto is printed by the outside billing component
// (utilizaCobreBemX) the number is handed over without check digit (15 digits): the component
// appends its own.
QString NUMERO_TITULO_BANCO_CEF(const QString &carteira, const QString &nossoNumero, bool utilizaCobreBemX);

// Bradesco (237) and the banks and funds that collect through it. The number is 11 digits; its check
// digit is módulo 11 weights 2 to 7 over carteira (2 digits) + number, remainder 0 printed "0",
// remainder 1 printed "P". Printed: 11 digits followed by the check digit (12 characters, the
// bank's "Identificação do título"), e.g. carteira 19, number 2 -> "000000000028".
QString NUMERO_TITULO_BRADESCO(const QString &carteira, const QString &nossoNumero);

// HSBC (399) registered collection (CSB), also used for Sofisa (637): 10 digits followed by the check
// digit, módulo 11 weights 2 to 7, remainders 0 and 1 giving 0 (11 characters).
QString NUMERO_TITULO_HSBC(const QString &nossoNumero);

// BIC Banco (320): 6 digits followed by the check digit, módulo 11 weights 2 to 9 over the agency
// code (the bank's radical) + number, remainder 0 giving 1 and remainder 1 giving 0 (7 characters;
// the caller puts the bank's fixed "0" in front).
QString NUMERO_TITULO_BICBANCO(const QString &agencia, const QString &nossoNumero);

// Unibanco (409) registered collection: 10 digits followed by the check digit, módulo 11 weights 2 to
// 9, remainders 0 and 1 giving 0 (11 characters). The "super dígito" belongs to the bar code only.
QString NUMERO_TITULO_UNIBANCO(const QString &nossoNumero);

// Safra (422): 8 digits followed by the check digit, módulo 11 weights 2 to 9, remainder 0 giving 1
// and remainder 1 giving 0 (9 characters).
QString NUMERO_TITULO_SAFRA(const QString &nossoNumero);

// Banco Rural (453): 7 digits followed by the check digit, módulo 10 of the number (8 characters).
// The company's identification at the bank is received as the database function takes it; Banco
// Rural's digit does not depend on it.
QString NUMERO_TITULO_RURAL(const QString &identificacao, const QString &nossoNumero7);

// Citibank (745): 11 digits followed by the check digit, módulo 11 weights 2 to 9, remainders 0 and 1
// giving 0 (12 characters).
QString NUMERO_TITULO_CITIBANK(const QString &nossoNumero);

// Santander (33, 353; the ERP applies it to bank 4 as well): up to 7 digits are printed as
// 7 digits followed by the check digit (8 characters, the CNAB 400 field), longer numbers as 12 digits
// followed by the check digit (13 characters); módulo 11 weights 2 to 9, remainders 0 and 1 giving 0.
QString NUMERO_TITULO_SANTANDER(const QString &nossoNumero);

// Sicredi (748): the stored number is year (2) + byte (1) + sequence (5). The check digit is módulo 11
// weights 2 to 9 over cooperative/agency (4) + posto (2) + beneficiary code (5) + the 8 digits,
// remainders 0 and 1 giving 0. Printed: the 8 digits followed by the check digit (9 characters, the
// bank's "AA/BXXXXX-D" without its separators).
QString NUMERO_TITULO_SICREDI(const QString &agencia, const QString &posto, const QString &cedente,
                              const QString &nossoNumero);

// Kobold factoring, which collects through Itaú: the check digit alone ("DAC", one character), módulo
// 10 of the number it receives, which the caller composes as agency + account + carteira + number.
QString NUMERO_TITULO_KOBOLD(const QString &numero);

// The beneficiary code as the bank writes it. Sicredi (748): the 5-digit beneficiary code without its
// check digit. Other banks: "code-digit". The digit is what follows a "-", or else the last character
// (for Sicredi, only when more than 5 digits are given). Empty input gives a null QString.
QString FORMATA_CODIGO_CEDENTE(int codigoBanco, const QString &codigoCedenteComDigito);

// The remittance date as the bank writes it in the file header: Sicredi (748) "yyyyMMdd", every other
// bank "ddMMyy". An invalid date gives a null QString.
QString FORMATA_DATA_REMESSA(int codigoBanco, const QDate &data);

} // namespace erp::pkg_remessa

namespace erp {

// What the printed nosso número of a title is made of, as text.
struct NossoNumeroTitulo {
    QString numero;             // NUMERO_TITULO_BANCO as stored
    QString carteira;           // CARTEIRA_REMESSA trimmed, or CARTEIRA_IMPRESSAO when that is empty
    QString carteiraImpressao;  // CARTEIRA_IMPRESSAO
    QString variacao;           // the wallet's VARIACAO
    int bancoTitulo = 0;        // the title's own CODIGO_BANCO
    QString agencia;            // the agency's CODIGO_AGENCIA
    QString codigoEmpresaBanco; // the account's CODIGO_EMPRESA_BANCO
    QString identificacao;      // the account's IDENTIFICACAO_EMPRESA_COBRANCA
    QString posto;              // the account's POSTO_AGENCIA
    QString cedente;            // the account's CODIGO_CEDENTE, or else its NUMERO_CONTA
    bool utilizaCobreBemX = false;
};

// The nosso número a company prints on its own boleto, by the rule of `banco` (the remittance's or
// the search's bank, which may differ from the title's own): the one table the remittance, the
// return matching and the web-service lookup all read. Null when the bank's rule gives none.
QString nossoNumeroImpresso(int banco, const NossoNumeroTitulo &t);

} // namespace erp
