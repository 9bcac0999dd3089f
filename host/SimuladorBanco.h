#pragma once
// The bank's side of collection, for trying the module without a bank: reads a CNAB 400 remittance
// of the Bradesco family (Bradesco and the banks and funds that copy its layout) and writes the
// return file Bradesco would send back. Every title of the remittance comes back registered
// (occurrence 02, "entrada confirmada"); the first titles of the file, up to the given percentage,
// come back paid as well (occurrence 06, "liquidação normal") with the bank's fee and a credit on
// the next business day.
//
// The remittance is read by its own positions, not through the module's generators, so a
// generator that writes a field in the wrong place shows up in the return the module reads back.

#include <QDate>
#include <QString>

namespace host {

struct SimulacaoResultado {
    int titulos;     // detail records (titles) in the remittance
    int confirmados; // occurrence 02 records written
    int liquidados;  // occurrence 06 records written
    QString arquivo; // the return file written
};

// Reads arquivoRemessa (8-bit text in the configured code page, records of 400 or 444 characters)
// and writes arquivoRetorno (400-character records, CR LF). percentualLiquidar (0 to 100) of the
// titles, rounded down and taken in file order, are paid on dataOcorrencia. Refuses with
// platform::Error a file that cannot be read, is empty or is not a remittance of the Bradesco
// layout; with platform::IOError a return file that cannot be written.
SimulacaoResultado simularBanco(const QString &arquivoRemessa, const QString &arquivoRetorno,
                                double percentualLiquidar,
                                const QDate &dataOcorrencia = QDate::currentDate());

} // namespace host
