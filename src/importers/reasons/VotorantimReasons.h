#pragma once
// Reason descriptions of Banco Votorantim's CNAB 400 return.

#include "importers/reasons/ReasonTable.h"

namespace importers::reasons {

const ReasonTable &votorantim();              // two-digit codes
const ReasonTable &votorantimQuatroDigitos(); // four-digit codes

} // namespace importers::reasons
