#pragma once
// Reason descriptions of the Banco do Brasil CNAB 400 return (the one code at 87-88 of the type 7
// detail): the manner of entry or payment, the rejection or the write-off reason.

#include "importers/reasons/ReasonTable.h"

namespace importers::reasons {

const ReasonTable &bancoDoBrasil();

} // namespace importers::reasons
