#pragma once
// Reason descriptions of the Itaú CNAB 400 return and of the members that read it: Itaú's own
// (also UBS Pactual's), Voiter's, and the movement codes Pine reports.

#include "importers/reasons/ReasonTable.h"

namespace importers::reasons {

// Positions 378-385, by occurrence and reason code.
const ReasonTable &itau();
const ReasonTable &voiter();
// Positions 302-351: movement codes whatever the occurrence, kept under occurrence 0.
const ReasonTable &pine();

} // namespace importers::reasons
