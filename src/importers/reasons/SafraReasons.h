#pragma once
// Reason descriptions of the Banco Safra return: one three-digit code at 105-107 whatever the
// occurrence, kept under occurrence 0.

#include "importers/reasons/ReasonTable.h"

namespace importers::reasons {

const ReasonTable &safra();

} // namespace importers::reasons
