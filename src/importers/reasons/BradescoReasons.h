#pragma once
// Reason descriptions of the Bradesco CNAB 400 return, shared by every importer that reads it.

#include "importers/reasons/ReasonTable.h"

namespace importers::reasons {

const ReasonTable &bradesco();

} // namespace importers::reasons
