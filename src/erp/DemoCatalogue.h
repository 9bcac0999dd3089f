#pragma once
// The banks, generator exports and importer exports the demo ERP database is configured with.
// Names only: which code answers to an export name is the module's business, not the ERP's.

#include <vector>

namespace erp {

struct DemoGenerator {
    const char *exportName;  // "ex_gera_remessa_cobranca_bradesco"
    int bankCode;            // FEBRABAN code of the bank the account is held at (237)
    const char *displayName; // the bank or agent as its messages name it ("Bradesco")
    int layoutRemessa;       // layout item the account uses for remittances (rgLayout index)
    // RETORNO_COBRANCA_ELETRONICA of the account, when its returns are not read by its bank's importer.
    const char *importer = nullptr;
};

struct DemoImporter {
    const char *exportName; // "ex_importa_retorno_cobranca_bradesco"
    int bankCode;           // code checked in the file name (0: the return's own bank)
    const char *agentName;  // agent named in its messages
    int layoutRetorno;      // layout index the account uses for returns
};

struct DemoBank {
    int code;                    // FEBRABAN code
    const char *name;            // bank name as the ERP stores it (upper case)
    const char *importer;        // RETORNO_COBRANCA_ELETRONICA: importer export for its returns, or ""
    const char *returnPrefix;    // prefix the bank gives its return files
    const char *returnExtension; // extension of its return files, without the dot ("RET")
};

const std::vector<DemoGenerator> &demoGenerators();
const std::vector<DemoImporter> &demoImporters();
const std::vector<DemoBank> &demoBanks();

} // namespace erp
