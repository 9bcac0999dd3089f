#pragma once
// The commands read a bank file whole. A path that names something else (a folder, a pipe, a
// device) is refused first, saying what it is: a pipe nobody writes to would hold the command
// forever, and a folder is no missing file.

#include <QString>

namespace host {

// Raises platform::Error ("CAMINHO não é um arquivo comum: é uma pasta.") when `caminho` exists and
// is not a regular file (a link to one is). A path that does not exist is left to the caller.
void exigeArquivoComum(const QString &caminho);

} // namespace host
