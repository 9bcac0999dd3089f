#pragma once
// Reason descriptions of the Caixa CNAB 400 return (the code at 81-82 of the detail). Caixa's codes
// mean the same under every occurrence, so the table keeps them under occurrence 0 and is looked up
// with 0.

#include "importers/reasons/ReasonTable.h"

namespace importers::reasons {

const ReasonTable &caixa();

} // namespace importers::reasons
