#pragma once
// Reason descriptions of the Sicredi CNAB 400 return.

#include "importers/reasons/ReasonTable.h"

namespace importers::reasons {

const ReasonTable &sicredi();

} // namespace importers::reasons
