#include "erp/DemoCatalogue.h"

namespace erp {

// clang-format off

// Every remittance generator the module exports, in catalogue order: the bank its demo account is held
// at, the name its layout messages give the bank or agent, and the layout item the account remits with
// (1 CNAB 400 wherever it is accepted; 0 for the all-banks CNAB 240 writer); then, where they differ
// from the bank's, the importer the account reads returns with, and whether its titles carry the
// agent's identifier.
static const std::vector<DemoGenerator> kGenerators = {
    {"ex_gera_remessa_cobranca_bradesco", 237, "Bradesco", 1},
    {"ex_gera_remessa_cobranca_bradesco_factoring", 237, "Bradesco", 1},
    {"ex_gera_remessa_cobranca_bradesco_sacador", 237, "Bradesco", 1},
    {"ex_gera_remessa_cobranca_bradesco_sacador_registro7", 237, "Bradesco", 1},
    {"ex_gera_remessa_cobranca_sifra_bradesco", 237, "Bradesco", 1},
    {"ex_gera_remessa_cobranca_sifra_opiniao", 348, "Sifra - Opiniao", 1},
    {"ex_gera_remessa_cobranca_sulinvest", 237, "Bradesco", 1},
    {"ex_gera_remessa_cobranca_vale_cred", 237, "Factoring Vale Cred", 1},
    {"ex_gera_remessa_cobranca_athena", 237, "Athena", 1},
    {"ex_gera_remessa_cobranca_qi_quata", 329, "QI SCD", 1},
    {"ex_gera_remessa_cobranca_uy3", 457, "UY3", 1},
    {"ex_gera_remessa_cobranca_bocombbm", 107, "Bocom BBM", 1},
    {"ex_gera_remessa_cobranca_cnab240", 85, "Banco informado", 0},
    {"ex_gera_remessa_cobranca_sicoob", 756, "Banco informado", 1},
    {"ex_gera_remessa_cobranca_brasil", 1, "do Brasil", 1},
    {"ex_gera_remessa_cobranca_brasil_cbr641_7pos", 1, "do Brasil", 1},
    {"ex_gera_remessa_cobranca_fidcs_exodus", 1, "do Brasil utilizando a Factoring FIDCS EXODUS", 1},
    {"ex_gera_remessa_cobranca_abc_brasil", 246, "ABC Brasil", 1},
    {"ex_gera_remessa_cobranca_abc_brasilv2", 246, "ABC Brasil", 1},
    {"ex_gera_remessa_cobranca_banconordeste", 4, "do Nordeste", 1},
    {"ex_gera_remessa_cobranca_banespa", 33, "Santander Banespa", 1, "ex_importa_retorno_cobranca_banespa"},
    {"ex_gera_remessa_cobranca_banestes", 21, "Banestes", 1},
    {"ex_gera_remessa_cobranca_bic", 320, "BIC", 1},
    {"ex_gera_remessa_cobranca_caixa", 104, "Caixa", 1},
    {"ex_gera_remessa_cobranca_caixav2", 104, "Caixa", 1, "ex_importa_retorno_cobranca_caixav2"},
    {"ex_gera_remessa_cobranca_citibank", 745, "CitiBank", 1},
    {"ex_gera_remessa_cobranca_hsbc", 399, "HSBC", 1},
    {"ex_gera_remessa_cobranca_correspondente_autbank", 623, "Banco informado", 1},
    {"ex_gera_remessa_cobranca_creditpartners", 237, "Industrial do Brasil", 1, "ex_importa_retorno_cobranca_creditpartners", true},
    {"ex_gera_remessa_cobranca_factoring_na", 237, "Factoring NA", 1, "ex_importa_retorno_cobranca_factoring_na"},
    {"ex_gera_remessa_cobranca_cruzeirodosul", 229, "Cruzeiro do Sul", 1},
    {"ex_gera_remessa_cobranca_prosper", 638, "Prosper", 1},
    {"ex_gera_remessa_cobranca_daycoval", 707, "Daycoval", 1},
    {"ex_gera_remessa_cobranca_daycoval_102018", 707, "Daycoval", 1, "ex_importa_retorno_cobranca_daycoval_102018"},
    {"ex_gera_remessa_cobranca_daycovalv1", 707, "Daycoval", 1},
    {"ex_gera_remessa_cobranca_daycovalv2", 707, "Daycoval", 1},
    {"ex_gera_remessa_cobranca_fibra", 224, "Fibra", 1, "ex_importa_retorno_cobranca_fibrav3"},
    {"ex_gera_remessa_cobranca_fibra_v3", 224, "Fibra", 1, "ex_importa_retorno_cobranca_fibrav3"},
    {"ex_gera_remessa_cobranca_fibra_v4", 224, "Fibra", 1, "ex_importa_retorno_cobranca_fibrav4"},
    {"ex_gera_remessa_cobranca_fibra_v5", 224, "Fibra", 1, "ex_importa_retorno_cobranca_fibrav4"},
    {"ex_gera_remessa_cobranca_industrial_brasil", 604, "Industrial do Brasil", 1},
    {"ex_gera_remessa_cobranca_industrial_brasilv2", 604, "Industrial do Brasil", 1},
    {"ex_gera_remessa_cobranca_industrial_brasilv3", 604, "Industrial do Brasil", 1},
    {"ex_gera_remessa_cobranca_paulista", 611, "Paulista", 1},
    {"ex_gera_remessa_cobranca_indusval", 653, "Indusval", 1, "ex_importa_retorno_cobranca_indusval"},
    {"ex_gera_remessa_cobranca_intercap", 630, "INTERCAP", 1},
    {"ex_gera_remessa_cobranca_itau", 341, "Itaú", 1},
    {"ex_gera_remessa_cobranca_itau_jan00", 341, "Itaú", 1},
    {"ex_gera_remessa_cobranca_ubspactual", 208, "Itaú", 1},
    {"ex_gera_remessa_cobranca_kobold", 341, "Factoring Kobold", 1, "ex_importa_retorno_cobranca_kobold"},
    {"ex_gera_remessa_cobranca_zfac", 341, "Factoring ZFAC", 1, "ex_importa_retorno_cobranca_kobold"},
    {"ex_gera_remessa_cobranca_trend_bank", 237, "TrendBank", 1, "ex_importa_retorno_cobranca_trend_bank"},
    {"ex_gera_remessa_cobranca_pine", 643, "Pine S/A", 1},
    {"ex_gera_remessa_cobranca_real", 356, "Real", 1},
    {"ex_gera_remessa_cobranca_rendimento", 633, "Rendimento", 1},
    {"ex_gera_remessa_cobranca_rendimento_v2", 633, "Rendimento", 1},
    {"ex_gera_remessa_cobranca_rural", 453, "Rural", 1},
    {"ex_gera_remessa_cobranca_safra", 422, "Safra", 1},
    {"ex_gera_remessa_cobranca_safrav1", 422, "Safra", 1},
    {"ex_gera_remessa_cobranca_safrav2", 422, "Safra", 1},
    {"ex_gera_remessa_cobranca_safrav3", 422, "Safra", 1},
    {"ex_gera_remessa_cobranca_santander", 33, "Santander Banespa", 1},
    {"ex_gera_remessa_cobranca_santanderV2_0", 33, "Santander Banespa", 1},
    {"ex_gera_remessa_cobranca_sicredi", 748, "Sicredi", 1},
    {"ex_gera_remessa_cobranca_sicrediv1", 748, "Sicredi", 1},
    {"ex_gera_remessa_cobranca_sofisa", 637, "Sofisa", 1},
    {"ex_gera_remessa_cobranca_sofisav2", 637, "Sofisa", 1, "ex_importa_retorno_cobranca_sofisa_v2"},
    {"ex_gera_remessa_cobranca_sofisav2_sacador", 637, "Sofisa", 1, "ex_importa_retorno_cobranca_sofisa_v2"},
    {"ex_gera_remessa_cobranca_sofisav3_sacador", 637, "Sofisa", 1, "ex_importa_retorno_cobranca_sofisa_v2"},
    {"ex_gera_remessa_cobranca_unibanco", 409, "Unibanco", 1},
    {"ex_gera_remessa_cobranca_voiter", 653, "Voiter", 1},
    {"ex_gera_remessa_cobranca_votorantim", 655, "Votorantim", 1},
};

// Every return importer the module exports: the bank code its file-name check uses (0 when it takes the
// bank of the return being imported), the agent its messages name, and the layout index an account
// reading that return is set to (1 CNAB 400 wherever accepted; 0 for the FEBRABAN CNAB 240 reader).
static const std::vector<DemoImporter> kImporters = {
    {"ex_importa_retorno_cobranca_abc_brasil", 246, "Abc Brasil", 1},
    {"ex_importa_retorno_cobranca_athena", 237, "Athena", 1},
    {"ex_importa_retorno_cobranca_banconordeste", 4, "Banco Nordeste", 1},
    {"ex_importa_retorno_cobranca_banespa", 33, "Santander Banespa", 1},
    {"ex_importa_retorno_cobranca_banestes", 21, "Banestes", 1},
    {"ex_importa_retorno_cobranca_bic", 320, "BIC", 1},
    {"ex_importa_retorno_cobranca_bocombbm", 107, "Bocom BBM", 1},
    {"ex_importa_retorno_cobranca_bradesco", 237, "Bradesco", 1},
    {"ex_importa_retorno_cobranca_brasil", 1, "Banco do Brasil", 1},
    {"ex_importa_retorno_cobranca_caixa", 104, "Caixa", 1},
    {"ex_importa_retorno_cobranca_caixav2", 104, "Caixa", 1},
    {"ex_importa_retorno_cobranca_citibank", 745, "CitiBank", 1},
    {"ex_importa_retorno_cobranca_cnab240", 0, "Banco do retorno", 0},
    {"ex_importa_retorno_cobranca_correspondente_autbank", 0, "este Banco", 1},
    {"ex_importa_retorno_cobranca_creditpartners", 237, "Bradesco", 1},
    {"ex_importa_retorno_cobranca_cruzeirodosul", 229, "Cruzeiro do Sul", 1},
    {"ex_importa_retorno_cobranca_daycoval", 707, "Daycoval", 1},
    {"ex_importa_retorno_cobranca_daycoval_102018", 707, "Daycoval", 1},
    {"ex_importa_retorno_cobranca_factoring_na", 237, "Bradesco, Factoring NA", 1},
    {"ex_importa_retorno_cobranca_fibra", 224, "Fibra", 1},
    {"ex_importa_retorno_cobranca_fibrav3", 224, "Fibra", 1},
    {"ex_importa_retorno_cobranca_fibrav4", 224, "Fibra", 1},
    {"ex_importa_retorno_cobranca_fidcs_exodus", 1, "Banco do Brasil, Factoring FIDCS EXODUS", 1},
    {"ex_importa_retorno_cobranca_hsbc", 399, "HSBC", 1},
    {"ex_importa_retorno_cobranca_industrial_brasil", 604, "Banco Industrial do Brasil", 1},
    {"ex_importa_retorno_cobranca_indusval", 653, "Indusval", 1},
    {"ex_importa_retorno_cobranca_itau_jan00", 341, "Itaú", 1},
    {"ex_importa_retorno_cobranca_kobold", 341, "Itaú, Kobold", 1},
    {"ex_importa_retorno_cobranca_paulista", 611, "Banco Paulista", 1},
    {"ex_importa_retorno_cobranca_pine", 643, "Pine S/A", 1},
    {"ex_importa_retorno_cobranca_prosper", 638, "Prosper", 1},
    {"ex_importa_retorno_cobranca_qi_quata", 329, "QI SCD, Bradesco", 1},
    {"ex_importa_retorno_cobranca_rendimento", 633, "Rendimento", 1},
    {"ex_importa_retorno_cobranca_rural", 453, "Rural", 1},
    {"ex_importa_retorno_cobranca_safra", 422, "Safra", 1},
    {"ex_importa_retorno_cobranca_safrav1", 422, "Safra", 1},
    {"ex_importa_retorno_cobranca_santander", 33, "Santander", 1},
    {"ex_importa_retorno_cobranca_sicoob", 756, "Sicoob", 1},
    {"ex_importa_retorno_cobranca_sicredi", 748, "Sicredi", 1},
    {"ex_importa_retorno_cobranca_sifra_opiniao", 348, "Sifra/Opinião, Bradesco", 1},
    {"ex_importa_retorno_cobranca_sofisa", 637, "Sofisa", 1},
    {"ex_importa_retorno_cobranca_sofisa_v2", 637, "Sofisa", 1},
    {"ex_importa_retorno_cobranca_sulinvest", 237, "Bradesco", 1},
    {"ex_importa_retorno_cobranca_trend_bank", 237, "Factoring TrendBank", 1},
    {"ex_importa_retorno_cobranca_ubspactual", 208, "Ubs Pactual", 1},
    {"ex_importa_retorno_cobranca_unibanco", 409, "Unibanco", 1},
    {"ex_importa_retorno_cobranca_uy3", 457, "UY3", 1},
    {"ex_importa_retorno_cobranca_vale_cred", 237, "Factoring ValeCred, ValeCred", 1},
    {"ex_importa_retorno_cobranca_voiter", 653, "Itaú, Voiter", 1},
    {"ex_importa_retorno_cobranca_votorantim", 655, "Votorantim", 1},
    {"ex_importa_retorno_RedFactoring", 237, "Bradesco", 1},
};

// One row per bank the demo accounts are held at or an importer checks file names against: its name,
// the importer that reads its returns ("" when none does), and the name prefix and extension its return
// files carry. The extension is stored without the dot, since the file-name check compares it with the
// file's extension stripped of its dot; an empty prefix accepts any name with that extension.
static const std::vector<DemoBank> kBanks = {
    {1, "BANCO DO BRASIL S.A.", "ex_importa_retorno_cobranca_brasil", "CBR", "RET"},
    {4, "BANCO DO NORDESTE DO BRASIL S.A.", "ex_importa_retorno_cobranca_banconordeste", "", "RET"},
    {21, "BANESTES S.A. BANCO DO ESTADO DO ESPIRITO SANTO", "ex_importa_retorno_cobranca_banestes", "", "RET"},
    {33, "BANCO SANTANDER (BRASIL) S.A.", "ex_importa_retorno_cobranca_santander", "", "RET"},
    {85, "COOPERATIVA CENTRAL DE CREDITO - AILOS", "ex_importa_retorno_cobranca_cnab240", "", "RET"},
    {104, "CAIXA ECONOMICA FEDERAL", "ex_importa_retorno_cobranca_caixa", "", "RET"},
    {107, "BANCO BOCOM BBM S.A.", "ex_importa_retorno_cobranca_bocombbm", "", "RET"},
    {208, "BANCO UBS PACTUAL S.A.", "ex_importa_retorno_cobranca_ubspactual", "", "RET"},
    {224, "BANCO FIBRA S.A.", "ex_importa_retorno_cobranca_fibra", "", "RET"},
    {229, "BANCO CRUZEIRO DO SUL S.A.", "ex_importa_retorno_cobranca_cruzeirodosul", "", "RET"},
    {237, "BANCO BRADESCO S.A.", "ex_importa_retorno_cobranca_bradesco", "CB", "RET"},
    {246, "BANCO ABC BRASIL S.A.", "ex_importa_retorno_cobranca_abc_brasil", "", "RET"},
    {320, "BANCO INDUSTRIAL E COMERCIAL S.A.", "ex_importa_retorno_cobranca_bic", "", "RET"},
    {329, "QI SOCIEDADE DE CREDITO DIRETO S.A.", "ex_importa_retorno_cobranca_qi_quata", "", "RET"},
    {341, "BANCO ITAU S.A.", "ex_importa_retorno_cobranca_itau_jan00", "CN", "RET"},
    {348, "SIFRA - OPINIAO", "ex_importa_retorno_cobranca_sifra_opiniao", "", "RET"},
    {356, "BANCO REAL S.A.", "", "", "RET"},
    {399, "HSBC BANK BRASIL S.A. - BANCO MULTIPLO", "ex_importa_retorno_cobranca_hsbc", "", "RET"},
    {409, "UNIBANCO - UNIAO DE BANCOS BRASILEIROS S.A.", "ex_importa_retorno_cobranca_unibanco", "", "RET"},
    {422, "BANCO SAFRA S.A.", "ex_importa_retorno_cobranca_safra", "", "RET"},
    {453, "BANCO RURAL S.A.", "ex_importa_retorno_cobranca_rural", "", "RET"},
    {457, "UY3 SOCIEDADE DE CREDITO DIRETO S.A.", "ex_importa_retorno_cobranca_uy3", "", "RET"},
    {604, "BANCO INDUSTRIAL DO BRASIL S.A.", "ex_importa_retorno_cobranca_industrial_brasil", "", "RET"},
    {611, "BANCO PAULISTA S.A.", "ex_importa_retorno_cobranca_paulista", "", "RET"},
    {623, "BANCO PAN S.A.", "ex_importa_retorno_cobranca_correspondente_autbank", "", "RET"},
    {630, "BANCO INTERCAP S.A.", "", "", "RET"},
    {633, "BANCO RENDIMENTO S.A.", "ex_importa_retorno_cobranca_rendimento", "", "RET"},
    {637, "BANCO SOFISA S.A.", "ex_importa_retorno_cobranca_sofisa", "", "RET"},
    {638, "BANCO PROSPER S.A.", "ex_importa_retorno_cobranca_prosper", "", "RET"},
    {643, "BANCO PINE S.A.", "ex_importa_retorno_cobranca_pine", "", "RET"},
    {653, "BANCO VOITER S.A.", "ex_importa_retorno_cobranca_voiter", "", "RET"},
    {655, "BANCO VOTORANTIM S.A.", "ex_importa_retorno_cobranca_votorantim", "", "RET"},
    {707, "BANCO DAYCOVAL S.A.", "ex_importa_retorno_cobranca_daycoval", "", "RET"},
    {745, "BANCO CITIBANK S.A.", "ex_importa_retorno_cobranca_citibank", "", "RET"},
    {748, "BANCO COOPERATIVO SICREDI S.A.", "ex_importa_retorno_cobranca_sicredi", "", "CRT"},
    {756, "BANCO COOPERATIVO DO BRASIL S.A. - BANCOOB", "ex_importa_retorno_cobranca_sicoob", "", "RET"},
};

// clang-format on

const std::vector<DemoGenerator> &demoGenerators() {
    return kGenerators;
}
const std::vector<DemoImporter> &demoImporters() {
    return kImporters;
}
const std::vector<DemoBank> &demoBanks() {
    return kBanks;
}

} // namespace erp
