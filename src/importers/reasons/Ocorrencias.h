#pragma once
// The common meaning of a return's occurrence codes, for reading a file before it is imported: the
// FEBRABAN movement codes of CNAB 240 and the codes most CNAB 400 banks share. What an occurrence
// does to a title is decided by the bank's instruction table in the ERP, not by these texts.

#include <QString>

namespace importers::reasons {

// The text of the occurrence under the layout item (0: CNAB 240; otherwise CNAB 400/444); empty
// when the code has no common meaning.
QString descricaoOcorrencia(double codigo, int layout);

} // namespace importers::reasons
