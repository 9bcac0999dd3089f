#pragma once
// `cobranca validar`: a remittance or a return checked against the module's own layouts. With the
// ERP database, the field map is the one the generator of the file's bank records while it writes
// a remittance of that database (the writers are the single source of the layout); without it,
// only the structure every CNAB file has.

#include "remittance/Validacao.h"

#include <QString>
#include <QStringList>
#include <vector>

namespace host {

struct Validacao {
    QString gerador; // the generator whose map the file was checked against; empty: structure only
    int registros = 0;
    std::vector<remittance::Problema> problemas;
    QStringList avisos; // how the file travelled (line ends, trimmed blanks, a byte-order mark)
};

// Raises platform::Error when the file or the database cannot be read.
Validacao validarArquivo(const QString &arquivo, const QString &db, const QString &gerador);

} // namespace host
