#pragma once
// The FEBRABAN CNAB 240 collection remittance: a file header, one batch (lote 0001) with its header,
// segments P, Q and R for each title, the batch trailer and the file trailer, every record 240
// characters. The all-banks generator writes it for the remittance's bank; Sicoob's generator writes
// its own variant of it. `Banco` is the table of what a bank's file does differently.

#include "remittance/Frame.h"

#include <QString>

namespace remittance::layouts::cnab240 {

// The 20 characters that name the agency and the account (file header 53-72, batch header 54-73,
// segment P 18-37).
enum class BlocoConta {
    Febraban,      // "0", agency (4), blank, "0000000", account (5), blank, and the last character
    AgenciaConta,  // agency (5) and digit, account (12) and digit, and the last character
    Identificacao, // the company's identification at the bank, zero-filled to 20
};

struct Banco {
    int codigo = 0;      // the bank's code, for its branches (1 Banco do Brasil, 341 Itaú, 756 Sicoob)
    QString codigoTexto; // positions 1-3 of every record
    BlocoConta bloco = BlocoConta::Febraban;
    // TIPO_CNPJ_REMESSA "S" makes the drawer/guarantor the beneficiary the headers name.
    bool beneficiarioPorTipoCnpj = false;
    // Fixed texts of the file header and the batch header; null: the remittance's columns
    // (NOME_BANCO_REMESSA, VERSAO_LEIAUTE_ARQUIVO, DENSIDADE_GRAVACAO, VERSAO_LEIAUTE_LOTE).
    QString nomeBanco, versaoArquivo, densidade, versaoLote;
    // File header 172-240 and batch header 12-13 in blanks (otherwise the standard's zeros there).
    bool reservadoEmBranco = false;
    // The interest date (P 119-126) and the fine date (R 67-74) are the fine date of the title,
    // zeros when there is no interest or no fine; otherwise both are the due date.
    bool datasDaMulta = false;
    // The protest days are written whatever the protest code (otherwise "00" with code "3").
    bool diasProtestoSempre = false;
    // An empty correspondent's number is written as blanks (otherwise zeros).
    bool correspondenteVazioEmBranco = false;
    // The batch trailer counts the segments alone (otherwise the batch header and trailer too).
    bool loteContaSegmentos = false;
};

// Who the records name as the beneficiary: the company, or (when `porTipoCnpj` and the account's
// TIPO_CNPJ_REMESSA is "S") the drawer/guarantor in its place.
struct Beneficiario {
    QString tipo, numero, nome;
};
Beneficiario beneficiario(GeneratorRun &r, bool porTipoCnpj);

// Layout items 0 (CNAB 240) and 1 accepted, any other refused naming "o Banco informado".
LayoutCheck itensCnab240();

// The records of one remittance, with its segment and record counters.
class Remessa240 {
public:
    explicit Remessa240(Banco banco) : b_(std::move(banco)) {}
    void cabecalhos(GeneratorRun &r); // file header and batch header
    void segmentos(GeneratorRun &r);  // P, Q and R of the current row
    void trailers(GeneratorRun &r);   // batch trailer and file trailer

private:
    Banco b_;
    int segmentos_ = 0;
};

} // namespace remittance::layouts::cnab240
