#pragma once
// Reason descriptions of the banks' CNAB 400 returns read by the catalogue's importers
// (layouts/U_ImportaRetornoCobrancaCatalogo400.cpp), one table per bank.

#include "importers/reasons/ReasonTable.h"

namespace importers::reasons {

// A table not keyed by occurrence keeps its codes under this occurrence and is read with it.
constexpr int kQualquerOcorrencia = 0;

const ReasonTable &bancoNordeste();
const ReasonTable &bic();
const ReasonTable &citibank();
const ReasonTable &creditPartners();
const ReasonTable &factoringNa();
const ReasonTable &fibraCatalogo(); // the Fibra return of the catalogue's own importer
const ReasonTable &hsbc();
const ReasonTable &industrialBrasil(); // also Banestes'
const ReasonTable &indusval();
const ReasonTable &paulista();
const ReasonTable &rural();
const ReasonTable &unibanco();

} // namespace importers::reasons
