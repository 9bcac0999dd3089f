#pragma once
// `cobranca retorno ler`: a return file read with no database, by the importer its header names
// (or the one the operator forces): the header's facts, one row per detail as the importer types
// it, and totals per occurrence, as text, JSON or CSV.

#include <QJsonObject>
#include <QString>

namespace host {

struct LeituraPedido {
    QString arquivo;
    QString banco;      // --banco: the bank whose catalogue importer reads the file
    QString importador; // --importador: the importer's export name
};

// The reading as one JSON document. Raises platform::Error when no importer reads the file.
QJsonObject leituraRetornoJson(const LeituraPedido &pedido);
// The same as the operator reads it on a terminal, and as CSV rows (";"-separated, one per detail).
QString leituraRetornoTexto(const QJsonObject &leitura);
QString leituraRetornoCsv(const QJsonObject &leitura);

// Appends one line of a report meant for the terminal, its trailing blanks dropped.
void acrescentaLinha(QString &texto, QString linha);

} // namespace host
