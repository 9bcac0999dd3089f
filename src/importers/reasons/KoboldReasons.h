#pragma once
// Reason descriptions of the returns of the factoring companies that collect through Itaú and
// Bradesco: one four-digit code per detail, kept under occurrence 0 (the code alone decides).

#include "importers/reasons/ReasonTable.h"

namespace importers::reasons {

// Kobold: every description as it is stored, a tab in front (a blank and a tab for 0039).
const ReasonTable &kobold();
// TrendBank: described only on the occurrences its layout says.
const ReasonTable &trendBank();

} // namespace importers::reasons
