#pragma once
// The bank's side of collection, for trying the module without a bank: reads a remittance file,
// finds the family of layouts it belongs to, and writes the return that bank would send (the
// families are in simulador/).

#include <QDate>
#include <QString>

namespace host {

struct SimulacaoResultado {
    int titulos;     // detail records (titles) in the remittance
    int confirmados; // occurrence 02 records written
    int liquidados;  // occurrence 06 records written
    QString arquivo; // the return file written
};

// Reads arquivoRemessa (8-bit text in the configured code page) and writes arquivoRetorno (CR LF
// after every record). percentualLiquidar (0 to 100) of the titles, rounded down and taken in file
// order, are paid on dataOcorrencia. Refuses with platform::Error a file that cannot be read, is
// empty or is not a remittance of a family the simulated bank knows; with platform::IOError a
// return file that cannot be written. importador names the importer the account reads its returns
// with, where the bank writes more than one return layout (empty: the bank's own).
SimulacaoResultado simularBanco(const QString &arquivoRemessa, const QString &arquivoRetorno,
                                double percentualLiquidar, const QDate &dataOcorrencia = QDate::currentDate(),
                                const QString &importador = {});

} // namespace host
