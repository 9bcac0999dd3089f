#pragma once
// `cobranca retorno ler`: a return file read with no database, by the importer its header names
// (or the one the operator forces): the header's facts, one row per detail as the importer types
// it, and totals per occurrence, as text, JSON or CSV.

#include <QByteArray>
#include <QString>
#include <functional>

namespace host {

struct LeituraPedido {
    QString arquivo;
    QString banco;      // --banco: the bank whose catalogue importer reads the file
    QString importador; // --importador: the importer's export name
};

enum class FormatoLeitura { Texto, Json, Csv };

// Writes the reading to `saida` piece by piece as the file is read, in the terminal's text, as one
// JSON document or as CSV rows (";"-separated, one per detail), holding no more than one line at
// a time whatever the file's length. Raises platform::Error when no importer reads the file.
void escreveLeitura(const LeituraPedido &pedido, FormatoLeitura formato,
                    const std::function<void(const QByteArray &)> &saida);

// Appends one line of a report meant for the terminal, its trailing blanks dropped.
void acrescentaLinha(QString &texto, QString linha);

} // namespace host
