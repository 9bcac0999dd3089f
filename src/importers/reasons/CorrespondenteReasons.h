#pragma once
// Reason descriptions of the correspondent-bank CNAB 400 returns.

#include "importers/reasons/ReasonTable.h"

#include <vector>

namespace importers::reasons {

const ReasonTable &abcBrasil();  // ABC Brasil and the banks served through Autbank
const ReasonTable &sofisa();     // ABC Brasil's, with Sofisa's wording of one code
const ReasonTable &rendimento(); // ABC Brasil's, revised by Rendimento
const ReasonTable &fibra();      // Fibra's returns read by the v3 and v4 importers
const ReasonTable &daycoval();

// Rendimento's entries, for the tables other banks derived from it.
std::vector<ReasonTable::Entry> rendimentoTable();

} // namespace importers::reasons
