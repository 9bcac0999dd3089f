#pragma once
// Which importer reads a return file, found from the file itself: the bank code of its header
// (CNAB 400: positions 77-79 of the "02RETORNO" header; CNAB 240: positions 1-3 of the file
// header, batch 0000 and record type 0) and the width of its records, matched against the bank
// codes and widths the catalogue's layouts declare. No database and no screen are needed, so an
// operator can read any return before it is imported, and the import can find its bank.

#include "importers/Frame.h"

#include <QString>
#include <QStringList>
#include <functional>

namespace importers {

struct Deteccao {
    QString banco;      // the bank code as the header writes it ("237"); empty: no header found
    int largura = 0;    // width of the header record
    int layout = 1;     // the layout item the file is read with (0 CNAB 240, 1 CNAB 400, 2 CNAB 444)
    QString importador; // the export that reads it; empty: no importer recognises the file
    // The other importers that read the same bank and width, in catalogue order (members a file
    // cannot tell apart: the account configured with them decides).
    QStringList alternativas;
    bool remessa = false; // the header is a remittance's: no importer reads it

    bool reconhecido() const { return !importador.isEmpty(); }
    double codigoBanco() const { return banco.toDouble(); }
    // "Nenhum importador reconhece o arquivo: banco 999, registros de 400 posições."
    QString mensagem() const;
};

// Told as the candidate importers of the file's bank read it, one after the other: how many have
// read it of how many (a large file takes each of them a while).
using ProgressoDeteccao = std::function<void(int feitos, int total)>;

// The importer of a file read into its records.
Deteccao detectaRetorno(const QStringList &registros, const ProgressoDeteccao &progresso = {});
// The same from the file's first records (a bounded sample, whatever the file's length); raises
// IOError when the file cannot be read.
Deteccao detectaArquivo(const QString &caminho, const ProgressoDeteccao &progresso = {});
// The reading of `importador` forced (`--importador`), or of the catalogue importer of `banco`
// (`--banco`): the layout item follows the file's width. importador empty when the name is not an
// importer or no importer of the bank reads that width.
Deteccao detectaForcado(const QString &caminho, const QString &importador, const QString &banco);

// Reads the whole file with the detected importer, with no database: the header's facts and
// one typed line per detail.
LeituraRetorno leRetorno(const QString &caminho, const Deteccao &deteccao);
// The same in constant memory: each line handed to `entrega` (see readRecords).
LeituraRetorno leRetorno(const QString &caminho, const Deteccao &deteccao, const EntregaLinha &entrega);

} // namespace importers
