#pragma once
// Checks a bank file (a remittance, or a return) against a layout: the structure every CNAB file
// has (record widths, CR LF line ends, record types and their order, the numbering of records, the
// counts of CNAB 240 trailers) and, given the records a generator wrote, that generator's own field
// map: the numeric fields, the layout's fixed texts and the nosso número check digits of the banks
// that define one. The map is never written twice: it is what the RecordWriter recorded while the
// generator wrote a file.

#include "remittance/RecordWriter.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <map>
#include <vector>

namespace remittance {

struct Problema {
    int registro = 0;             // 1-based record number
    int posicao = 0, tamanho = 0; // the field's positions (0: the record as a whole)
    QString campo, valor, esperado;
    // "registro 3, posições 127-139 (campo 127-139): "00000000A1234"; esperado: somente dígitos"
    QString texto() const;
};

// The layout as a generator wrote it, by record type.
struct MapaDoLayout {
    struct Campo {
        int posicao = 0, tamanho = 0;
        QString nome; // empty: the writer did not name it
        TipoCampo tipo = TipoCampo::Livre;
        bool numerico = false; // digits in every record the writer wrote
        QString fixo;          // the layout's fixed text (TipoCampo::Fixo)
    };
    int largura = 0;
    std::map<QString, std::vector<Campo>> porTipo;
    bool numeracao = false; // CNAB 400: the last six positions number the records from 1

    static MapaDoLayout daGravacao(const std::vector<GravacaoDeRegistros::Registro> &registros);
};

// The key of a record's type: position 1 (CNAB 400/444), or position 8 and, for a detail, its
// segment at 14 (CNAB 240).
QString tipoDoRegistro(const QString &registro, int largura);

struct Conferencia {
    std::vector<Problema> problemas; // in file order
    // How the file travelled, tolerated: LF line ends, trailing blanks trimmed off CNAB 240
    // records, a UTF-8 byte-order mark. One line per kind.
    QStringList avisos;
};

// Every problem of the file. Without a map only the structure is checked.
//
// A file is judged by its records, not by how it was copied: repositories and mail turn CR LF into
// LF and editors trim trailing blanks. So LF-only or mixed line ends, a last record without a line
// end and a UTF-8 byte-order mark are warnings. A CNAB 240 record shorter than 240 is padded with
// blanks (many segments end in blanks) unless the map has a field past its end that is never blank
// (digits, or a fixed text that is not blank): then it was cut and is a fault; without a map only
// what the structure reads tells. A CNAB 400/444 record ends in its sequence number, so one that is
// short was cut and is always a fault. A file whose first record is no CNAB header is told once.
Conferencia validaArquivo(const QByteArray &conteudo, const MapaDoLayout *mapa = nullptr);

} // namespace remittance
