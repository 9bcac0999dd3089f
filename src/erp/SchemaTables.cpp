// The ERP tables and sequences the billing-file module reads and writes, as data.
//
// Names are the ERP's own (upper case, Portuguese). Keys and codes are Key; flags and small counts
// Int; amounts Money; rates and percentages Number; dates Date; stored files Blob; text carries its
// ERP width. Every name (table, column, index, sequence) fits Oracle's 30 characters.
//
// A few tables exist only because the ERP's stored routines need somewhere to read from; they are
// marked "Stand-in" below:
//   ORBIS.DIREITOS_USUARIO           user rights behind ORBIS.PKG_ORBIS.get_NO_INSERT/UPDATE/DELETE
//   ORBIS_FIN.CONTA_CORRENTE_RETORNO per-account, per-wallet settings behind
//                                    ORBIS_FIN.PKG_CONTA_CORRENTE.PPL_CONTA_CORRENTE_RETORNO
//   ORBIS_FIN.HISTORICO_BANCARIO     bank history codes (carry the movement kind of a settlement)
//   ORBIS_FIN.BORDERO                the borderô a title was negotiated in (bank or factoring)
//   ORBIS_FIN.FACTORING              factoring companies that buy titles in a borderô
//   ORBIS.CEP                        postal codes, for the payer's city and state
// The bank instruction mapping of ORBIS_FIN.PKG_INSTRUCAO_COBRANCA.TROCA_INSTRUCAO_COBRANCA is
// ORBIS_FIN.INSTRUCAO_BANCO itself: the direction of a row follows GERA_REMESSA of its ERP
// instruction (1: sent in remittances, "REM"; 0: reported in returns, "RET").

#include "erp/SchemaDefs.h"

namespace erp {

const std::vector<TableDef> &erpTables() {
    using enum ColType;
    static const std::vector<TableDef> tables = {
        // ================================================================ ORBIS: session and shared

        // Single-row ERP configuration: interest and fine calculation methods, audit switch.
        {"ORBIS",
         "CONFIG_ORBIS",
         {
             {"ID_CONFIG_ORBIS", Key},
             {"CALCULO_MORA", Text, 20},   // "METODO_C": daily interest stored as a percentage
             {"CALCULO_MULTA", Text, 20},  // "METODO_C" (or "METODO_A"): fine stored as a percentage
             {"ATIVA_LOG_AUDITORIA", Int}, // 0 writes audit entries to LOG_ORBIS
         },
         {"ID_CONFIG_ORBIS"}},

        // Companies each database user may work for.
        {"ORBIS",
         "EMPRESAS_PERMITIDAS",
         {
             {"USUARIO", Text, 30},
             {"CODIGO_EMPRESA", Key},
         },
         {"USUARIO", "CODIGO_EMPRESA"}},

        // Stand-in: insert/update/delete rights of a user on a program (1 denies, null allows).
        {"ORBIS",
         "DIREITOS_USUARIO",
         {
             {"USUARIO", Text, 30},
             {"PROGRAMA", Text, 50}, // ERP program number or screen name
             {"NO_INSERT", Int},
             {"NO_UPDATE", Int},
             {"NO_DELETE", Int},
         },
         {}, // PROGRAMA Null is the user's general row, so no primary key over it
         {{"UX_DIREITOS_USUARIO", {"USUARIO", "PROGRAMA"}, true}}},

        // Audit trail of user actions on the screens; rows are only ever appended, so no key.
        {"ORBIS",
         "LOG_ORBIS",
         {
             {"USUARIO", Text, 30},
             {"DATA", Date},
             {"FORM", Text, 50},
             {"ACTION", Text, 50},
             {"OBSERVACAO", Text, 4000},
         },
         {},
         {{"IX_LOG_ORBIS_DATA", {"DATA"}}}},

        // Key/number lists that statements join instead of literal IN lists; one list per CHAVE,
        // each row filling one entry column, duplicates allowed, so no key.
        {"ORBIS",
         "CLAUSULA_IN",
         {
             {"CHAVE", Key},
             {"NUMERO", Number}, // any number: keys, amounts
             {"DATA", Date},
             {"CARACTER", Text, 4000},
         },
         {},
         {{"IX_CLAUSULA_IN_CHAVE", {"CHAVE", "NUMERO"}}}},

        // Stand-in: postal codes with their city and state; CEP written "99999-999" here and on
        // every address.
        {"ORBIS",
         "CEP",
         {
             {"CEP", Text, 9},
             {"LOGRADOURO", Text, 100},
             {"BAIRRO", Text, 60},
             {"CIDADE", Text, 60},
             {"UF", Text, 2},
             {"CODIGO_MUNICIPIO_IBGE", Key},
         },
         {"CEP"}},

        // ================================================================ ORBIS_FIS: companies

        // Company (empresa) of the group; branches name their head office.
        {"ORBIS_FIS",
         "EMPRESA",
         {
             {"CODIGO_EMPRESA", Key},
             {"RAZAO_SOCIAL", Text, 100},
             {"NOME_FANTASIA", Text, 60},
             {"TIPO_PESSOA", Text, 1}, // "F" person, "J" company
             {"CNPJ", Text, 18},       // CPF or CNPJ as written, with punctuation
             {"ENDERECO", Text, 100},
             {"NUMERO_ENDERECO", Text, 10},
             {"COMPLEMENTO", Text, 60},
             {"BAIRRO", Text, 60},
             {"CIDADE", Text, 60},
             {"UF", Text, 2},
             {"CEP", Text, 9},
             {"FONE", Text, 20},
             {"EMAIL", Text, 100},
             {"CODIGO_EMPRESA_MATRIZ", Key}, // head office of a branch, null for a head office
         },
         {"CODIGO_EMPRESA"},
         {{"IX_EMPRESA_MATRIZ", {"CODIGO_EMPRESA_MATRIZ"}}}},

        // ================================================================ ORBIS_FIN: banks, accounts

        // Bank or collection agent, with its bank-level return importer and file naming.
        {"ORBIS_FIN",
         "BANCO",
         {
             {"CODIGO_BANCO", Key},
             {"NOME", Text, 60},
             {"DIGITO", Text, 1},
             {"RETORNO_COBRANCA_ELETRONICA", Text, 100}, // importer export for its returns
             {"PREFIXO_RETORNO", Text, 20},
             {"EXTENSAO_RETORNO", Text, 10}, // without the dot
             {"PREFIXO_REMESSA", Text, 20},
             {"EXTENSAO_REMESSA", Text, 10},
             {"DENSIDADE_GRAVACAO", Text, 5},     // CNAB 240 recording density
             {"VERSAO_LEIAUTE_ARQUIVO", Text, 3}, // CNAB 240 file layout version
             {"VERSAO_LEIAUTE_LOTE", Text, 3},    // CNAB 240 batch layout version
             {"OBSERVACAO_BOLETO", Text, 2000},   // boleto message template with placeholders
         },
         {"CODIGO_BANCO"}},

        // Bank branch (agência).
        {"ORBIS_FIN",
         "AGENCIA",
         {
             {"SEQUENCIAL_AGENCIA", Key},
             {"CODIGO_BANCO", Key},
             {"CODIGO_AGENCIA", Key},
             {"DIGITO", Text, 2},
             {"NOME", Text, 60},
             {"CNPJ", Text, 18},
             {"CIDADE", Text, 60},
             {"UF", Text, 2},
         },
         {"SEQUENCIAL_AGENCIA"},
         {{"IX_AGENCIA_BANCO", {"CODIGO_BANCO", "CODIGO_AGENCIA"}}}},

        // Current account (conta corrente) of a company at a branch, with its collection settings.
        {"ORBIS_FIN",
         "CONTA_CORRENTE",
         {
             {"SEQUENCIAL_CONTA_CORRENTE", Key},
             {"SEQUENCIAL_AGENCIA", Key},
             {"CODIGO_EMPRESA", Key},
             {"NUMERO_CONTA", Text, 20},
             {"DIGITO", Text, 2},
             {"NOME", Text, 60},
             {"ATIVA", Text, 1},                         // "S" active
             {"SEQ_CONTA_CREDITO", Key},                 // account credited instead of this one
             {"LAYOUT_REMESSA", Int},                    // 0 CNAB 240, 1 CNAB 400, 2 CNAB 444, 3 Autbank
             {"LAYOUT_RETORNO", Int},                    // same items
             {"TIPO_REMESSA", Text, 2},                  // "SM" own files, "PM"/"PA" boleto web service
             {"GERADOR_REMESSA", Text, 100},             // remittance generator export
             {"RETORNO_COBRANCA_ELETRONICA", Text, 100}, // importer export, before the bank's
             {"PREFIXO_RETORNO", Text, 20},
             {"EXTENSAO_RETORNO", Text, 10},
             {"VALIDA_PREFIXO_EXT_RETORNO", Int},    // 1 checks return file names
             {"UTILIZA_COBREBEMX", Int},             // 1 reads returns through the outside component
             {"RETORNO_DATA_BAIXA_TITULO", Text, 1}, // "C" settles on the credit date
             {"COBRANCA_CAUCIONADA", Int},           // 1 guaranteed (caucionada) collection
             {"CODIGO_EMPRESA_BANCO", Key},          // company code / agreement number at the bank
             {"IDENTIFICACAO_EMPRESA_COBRANCA", Text, 20},
             {"CODIGO_CEDENTE", Key},
             {"DIGITO_CEDENTE", Text, 2},
             {"POSTO_AGENCIA", Text, 5},
             {"ACEITE_COBRANCA", Text, 1},
             {"USO_BANCO_COBRANCA", Text, 30},
             {"TIPO_CNPJ_REMESSA", Text, 1}, // "S" names the drawer/guarantor as beneficiary
             {"DIAS_RECEB_APOS_VENCIMENTO", Int},
             {"IMPRIME_SACADOR_AVALISTA", Int},
             {"SACADOR_AVALISTA", Text, 60},
             {"TIPO_PESSOA_AVALISTA", Text, 1}, // "F" person, "J" company
             {"CPF_CNPJ_AVALISTA", Text, 18},
             {"NOME_EMPRESA_MAE", Text, 60},
             {"LOCAL_PAGAMENTO", Text, 100},
             {"TIPO_IMPRESSAO_PLUGBOLETO", Int},
         },
         {"SEQUENCIAL_CONTA_CORRENTE"},
         {
             {"IX_CONTA_CORRENTE_AGENCIA", {"SEQUENCIAL_AGENCIA"}},
             {"IX_CONTA_CORRENTE_NUMERO", {"NUMERO_CONTA"}},
             {"IX_CONTA_CORRENTE_EMPRESA", {"CODIGO_EMPRESA"}},
             {"IX_CONTA_CORRENTE_EMP_BANCO", {"CODIGO_EMPRESA_BANCO"}},
             {"IX_CONTA_CORRENTE_CEDENTE", {"CODIGO_CEDENTE"}},
         }},

        // Stand-in: what a return settles with, per account and bank wallet (carteira): bank
        // history, settlement type, ERP wallet and the account that receives the money.
        {"ORBIS_FIN",
         "CONTA_CORRENTE_RETORNO",
         {
             {"ID_CONTA_CORRENTE_RETORNO", Key},
             {"SEQUENCIAL_CONTA_CORRENTE", Key},
             {"CODIGO_CARTEIRA_BANCO", Key}, // wallet as the bank writes it in the file
             {"CODIGO_HISTORICO_BANCARIO", Key},
             {"CODIGO_TIPO_BAIXA", Key},
             {"CODIGO_CARTEIRA", Key},
             {"SEQUENCIAL_CONTA_LIQUIDACAO", Key},
         },
         {"ID_CONTA_CORRENTE_RETORNO"},
         {{"UX_CONTA_CORRENTE_RETORNO", {"SEQUENCIAL_CONTA_CORRENTE", "CODIGO_CARTEIRA_BANCO"}, true}}},

        // Stand-in: bank history codes of bank movements, with the movement kind each posts.
        {"ORBIS_FIN",
         "HISTORICO_BANCARIO",
         {
             {"CODIGO_HISTORICO_BANCARIO", Key},
             {"DESCRICAO", Text, 60},
             {"CODIGO_ESPECIE_MOVIMENTO", Text, 5},
         },
         {"CODIGO_HISTORICO_BANCARIO"}},

        // Settlement type (tipo de baixa); TIPO "N" settles through an invoice receipt.
        {"ORBIS_FIN",
         "TIPO_BAIXA",
         {
             {"CODIGO_TIPO_BAIXA", Key},
             {"DESCRICAO", Text, 60},
             {"TIPO", Text, 1},
         },
         {"CODIGO_TIPO_BAIXA"}},

        // Financial parameters of a company: folders, default bank, collection rules.
        {"ORBIS_FIN",
         "PARAMETROS",
         {
             {"ID_PARAMETRO", Key},
             {"CODIGO_EMPRESA", Key},
             {"DIRETORIO_RETORNO", Text, 255},
             {"DIRETORIO_REMESSA", Text, 255},
             {"BANCO_PADRAO", Key},
             {"TIPO_DESCONTO_COBRANCA", Text, 1},  // "N" blocks, "I" rebate instruction, "P" partial
             {"TIPO_ACRESCIMO_COBRANCA", Text, 1}, // "N" blocks when not overdue, "T" always blocks
             {"INSTRUCAO_ABATIMENTO_COBRANCA", Key},
             {"TIPO_BAIXA_DESCONTO_DUPLICATA", Key},
             {"CODIGO_HISTORICO", Key},
             {"CODIGO_TIPO_BAIXA", Key},
             {"REC_ACRESCIMO1", Key}, // ledger account for surcharges received
             {"REC_DESCONTO1", Key},  // ledger account for discounts granted
         },
         {"ID_PARAMETRO"},
         {{"UX_PARAMETROS_EMPRESA", {"CODIGO_EMPRESA"}, true}}},

        // Stand-in: factoring company that buys titles in a borderô.
        {"ORBIS_FIN",
         "FACTORING",
         {
             {"CODIGO_FACTORING", Key},
             {"RAZAO_SOCIAL", Text, 100},
             {"NOME_FANTASIA", Text, 60},
             {"CNPJ", Text, 18},
         },
         {"CODIGO_FACTORING"}},

        // Settlement type for titles negotiated with a factoring company, per company parameters
        // (financial parameters, tab "Negociação Desconto Títulos").
        {"ORBIS_FIN",
         "DESCONTO_DUPLICATA_FACTORING",
         {
             {"ID_PARAMETRO", Key},
             {"CODIGO_FACTORING", Key},
             {"TIPO_BAIXA", Key},
         },
         {"ID_PARAMETRO", "CODIGO_FACTORING"}},

        // ================================================================ ORBIS_FIN: collection setup

        // Collection portfolio (carteira) of a bank, with how titles in it are sent.
        {"ORBIS_FIN",
         "CARTEIRA",
         {
             {"CODIGO_CARTEIRA", Key},
             {"CODIGO_BANCO", Key},
             {"DESCRICAO", Text, 60},
             {"CARTEIRA_IMPRESSAO", Text, 5},
             {"CARTEIRA_REMESSA", Text, 5},
             {"VARIACAO", Text, 5},
             {"TIPO_COBRANCA", Int}, // 0 simple, 1 guaranteed, 2 discounted, 4 linked
             {"COBRANCA_REGISTRADA", Int},
             {"IMPRIME_BOLETO", Int}, // 1 the company prints the boleto, 0 the bank does
             {"ESPECIE_BOLETO", Text, 5},
             {"INSTRUCAO_1", Text, 4},
             {"INSTRUCAO_2", Text, 4},
             {"DIAS_PROTESTO", Int},
             {"DIAS_DEVOLUCAO", Int},
         },
         {"CODIGO_CARTEIRA"}},

        // Collection kind (espécie de cobrança) of an account: the portfolio its titles go in.
        {"ORBIS_FIN",
         "ESPECIE_COBRANCA",
         {
             {"ID_ESPECIE_COBRANCA", Key},
             {"SEQUENCIAL_CONTA_CORRENTE", Key},
             {"CODIGO_CARTEIRA", Key},
             {"DESCRICAO", Text, 60},
             {"ENVIA_VENCIMENTO_ORIGINAL", Int}, // 1 sends the first agreed due date
         },
         {"ID_ESPECIE_COBRANCA"},
         {{"IX_ESPECIE_COBRANCA_CONTA", {"SEQUENCIAL_CONTA_CORRENTE"}}}},

        // ERP collection instruction (register, write off, change due date, rebate, ...).
        {"ORBIS_FIN",
         "INSTRUCAO_COBRANCA",
         {
             {"CODIGO_INSTRUCAO_COBRANCA", Key},
             {"DESCRICAO", Text, 100},
             {"GERA_REMESSA", Int},          // 1 sent to the bank, 0 reported by the bank
             {"TIPO_COMPLEMENTO", Text, 1},  // "D" date, "N" number
             {"OCORRENCIA_PLUGBOLETO", Key}, // boleto web-service movement code
         },
         {"CODIGO_INSTRUCAO_COBRANCA"},
         {{"IX_INSTRUCAO_COBRANCA_PLUG", {"OCORRENCIA_PLUGBOLETO"}}}},

        // Bank's own code for an ERP instruction (grade "Instrução Banco"): what is sent for it,
        // or which bank occurrence reports it, and what that occurrence does to the title.
        {"ORBIS_FIN",
         "INSTRUCAO_BANCO",
         {
             {"ID_INSTRUCAO_BANCO", Key},
             {"CODIGO_BANCO", Key},
             {"CODIGO_INSTRUCAO_COBRANCA", Key},
             {"CODIGO_INSTRUCAO", Key}, // bank's instruction or occurrence code
             {"DESCRICAO", Text, 100},
             {"LIQUIDA_TITULO", Int}, // 1 the occurrence settles the title
             {"RETORNA_TIT_CARTEIRA_COBRANCA", Int},
             {"TIPO_COBRANCA1", Key},
             {"TIPO_COBRANCA2", Key},
             {"NAO_ENVIAR", Int}, // 1 never sent to the bank
         },
         {"ID_INSTRUCAO_BANCO"},
         {
             {"IX_INSTRUCAO_BANCO_BANCO", {"CODIGO_BANCO", "CODIGO_INSTRUCAO"}},
             {"IX_INSTRUCAO_BANCO_INSTRUCAO", {"CODIGO_INSTRUCAO_COBRANCA", "CODIGO_BANCO"}},
         }},

        // ================================================================ ORBIS_FIN: payers and titles

        // Customer (cliente): the payer of the titles.
        {"ORBIS_FIN",
         "CLIENTE",
         {
             {"CODIGO_CLIENTE", Key},
             {"RAZAO_SOCIAL", Text, 100},
             {"NOME_FANTASIA", Text, 60},
             {"TIPO_PESSOA", Text, 1}, // "F" person, "J" company, "O" other
             {"CNPJ", Text, 20},       // CPF or CNPJ as written, with punctuation
             {"ENDERECO", Text, 100},
             {"NUMERO_ENDERECO", Text, 10},
             {"COMPLEMENTO", Text, 60},
             {"BAIRRO", Text, 60},
             {"CEP", Text, 9},
             {"ENDERECO_COBRANCA", Text, 100}, // billing address, used when set
             {"BAIRRO_COBRANCA", Text, 60},
             {"CEP_COBRANCA", Text, 9},
             {"FONE", Text, 20},
             {"CELULAR", Text, 20},
             {"EMAIL", Text, 100},
             {"EMAIL_FINANCEIRO", Text, 100},
         },
         {"CODIGO_CLIENTE"},
         {{"IX_CLIENTE_CNPJ", {"CNPJ"}}}},

        // Stand-in: borderô, a batch of titles negotiated with a bank or a factoring company.
        {"ORBIS_FIN",
         "BORDERO",
         {
             {"SEQUENCIAL_BORDERO", Key},
             {"CODIGO_EMPRESA", Key},
             {"CODIGO_BANCO", Key},
             {"CODIGO_FACTORING", Key},
             {"DATA", Date},
         },
         {"SEQUENCIAL_BORDERO"}},

        // Receivable title (título a receber).
        {"ORBIS_FIN",
         "TITULO_RECEBER",
         {
             {"SEQUENCIAL_TITULO_RECEBER", Key},
             {"CODIGO_EMPRESA", Key},
             {"CODIGO_EMPRESA_LOCAL", Key},
             {"CODIGO_CLIENTE", Key},
             {"CODIGO_REPRESENTANTE", Key},
             {"NUMERO_TITULO", Text, 30},
             {"CODIGO_BANCO", Key},
             {"BANCO_CORRESPONDENTE", Key},
             {"SEQUENCIAL_CONTA_CORRENTE", Key},
             {"SEQ_CONTA_CORRESPONDENTE", Key},
             {"ID_ESPECIE_COBRANCA", Key},
             {"SEQUENCIAL_BORDERO", Key},
             {"NUMERO_TITULO_BANCO", Text, 30}, // nosso número; "." when not yet known
             {"NOSSO_NUMERO_BCOCORRESPONDENTE", Text, 30},
             {"CARTEIRA_RETORNO_BANCO", Key},
             {"IDENTIFICADOR_TITULO_BANCO", Key},
             {"RETORNADO_CARTEIRA_COBRANCA", Int},
             {"USUARIO_RETORNO_CARTEIRA", Text, 30},
             {"DATA_RETORNO_CARTEIRA", Date},
             {"DATA_EMISSAO", Date},
             {"DATA_VENCIMENTO_ORIGINAL", Date},
             {"DATA_VENCIMENTO", Date},
             {"DATA_DESCONTO", Date},
             {"DATA_BAIXA", Date}, // settled when not null
             {"VALOR", Money},
             {"VALOR_ABATIMENTO", Money},
             {"DESCONTO", Number},    // discount percentage up to DATA_DESCONTO
             {"MORA_DIARIA", Number}, // daily interest: percentage or amount, by CALCULO_MORA
             {"MULTA", Number},       // fine: percentage or amount, by CALCULO_MULTA
             {"DESPESAS", Money},
             {"OBSERVACAO", Text, 2000},
         },
         {"SEQUENCIAL_TITULO_RECEBER"},
         {
             {"IX_TITULO_RECEBER_NOSSO", {"NUMERO_TITULO_BANCO"}},
             {"IX_TITULO_RECEBER_BANCO", {"CODIGO_BANCO", "DATA_BAIXA"}},
             {"IX_TITULO_RECEBER_CORRESP", {"BANCO_CORRESPONDENTE"}},
             {"IX_TITULO_RECEBER_IDENTIF", {"IDENTIFICADOR_TITULO_BANCO"}},
             {"IX_TITULO_RECEBER_CONTA", {"SEQUENCIAL_CONTA_CORRENTE"}},
             {"IX_TITULO_RECEBER_CLIENTE", {"CODIGO_CLIENTE"}},
             {"IX_TITULO_RECEBER_BORDERO", {"SEQUENCIAL_BORDERO"}},
         }},

        // The output invoice and the sales order a title came from.
        {"ORBIS_FIN",
         "RELACIONAMENTO_TITULO_RECEBER",
         {
             {"SEQUENCIAL_TITULO_RECEBER", Key},
             {"SEQUENCIAL_NOTA_SAIDA", Key},
             {"SEQUENCIAL_PEDIDO", Key},
         },
         {"SEQUENCIAL_TITULO_RECEBER"}},

        // Instruction recorded on a title: sent in a remittance, or reported by a return.
        {"ORBIS_FIN",
         "INSTRUCAO_TITULO",
         {
             {"SEQUENCIAL_INSTRUCAO_RECEBER", Key},
             {"SEQUENCIAL_TITULO_RECEBER", Key},
             {"CODIGO_INSTRUCAO_COBRANCA", Key},
             {"SEQUENCIAL_REMESSA", Key},
             {"SEQUENCIAL_RETORNO", Key},
             {"DATA", Date},
             {"USUARIO", Key}, // numeric id of the database user
             {"COMPLEMENTO", Text, 100},
             {"OBSERVACAO", Text, 1024},
             {"SITUACAO_APROVACAO", Text, 1}, // "A" approved
         },
         {"SEQUENCIAL_INSTRUCAO_RECEBER"},
         {
             {"IX_INSTRUCAO_TITULO_TITULO", {"SEQUENCIAL_TITULO_RECEBER", "CODIGO_INSTRUCAO_COBRANCA"}},
             {"IX_INSTRUCAO_TITULO_REMESSA", {"SEQUENCIAL_REMESSA"}},
             {"IX_INSTRUCAO_TITULO_RETORNO", {"SEQUENCIAL_RETORNO"}},
         }},

        // ================================================================ ORBIS_FIN: remittances

        // Remittance (remessa) of an account to its bank.
        {"ORBIS_FIN",
         "REMESSA",
         {
             {"SEQUENCIAL_REMESSA", Key},
             {"CODIGO_EMPRESA", Key},
             {"CODIGO_BANCO", Key},
             {"SEQUENCIAL_CONTA_CORRENTE", Key},
             {"NUMERO_REMESSA", Key},
             {"DATA", Date},
             {"NOME_ARQUIVO", Text, 255},
             {"SITUACAO", Text, 1},
         },
         {"SEQUENCIAL_REMESSA"},
         {{"IX_REMESSA_CONTA", {"SEQUENCIAL_CONTA_CORRENTE", "NUMERO_REMESSA"}}}},

        // ================================================================ ORBIS_FIN: returns

        // Return (retorno): one bank return file of a company, its state and the stored file.
        {"ORBIS_FIN",
         "RETORNO",
         {
             {"SEQUENCIAL_RETORNO", Key},
             {"CODIGO_EMPRESA", Key},
             {"CODIGO_BANCO", Key},
             {"SEQUENCIAL_CONTA_CORRENTE", Key},
             {"DATA", Date},
             {"NOME_ARQUIVO", Text, 255},
             {"EXCLUIDO", Int}, // 1 set aside
             {"SITUACAO_PLUGBOLETO", Text, 20},
             {"TOKEN_RETORNO_PLUGBOLETO", Text, 100},
             {"ARQUIVO_RETORNO", Blob},  // the processed file
             {"HASH_ARQUIVO", Text, 64}, // SHA-256 of the imported file: the same file is not imported twice
             {"REPETICAO_CONFIRMADA", Int}, // 1 the person chose to import the same contents again
         },
         {"SEQUENCIAL_RETORNO"},
         {{"IX_RETORNO_EMPRESA", {"CODIGO_EMPRESA", "CODIGO_BANCO", "DATA"}},
          // Two imports of the same contents racing each other: the database lets one through.
          {"UX_RETORNO_ARQUIVO",
           {"CODIGO_EMPRESA", "CODIGO_BANCO", "SEQUENCIAL_CONTA_CORRENTE", "HASH_ARQUIVO"},
           true,
           "COALESCE(REPETICAO_CONFIRMADA, 0) = 0"}}},

        // Return line: one detail record of a return file (or one web-service movement), matched
        // to a title and an account, then processed.
        {"ORBIS_FIN",
         "ARQUIVO_RETORNO",
         {
             {"ID_ARQUIVO_RETORNO", Key},
             {"SEQUENCIAL_RETORNO", Key},
             {"CODIGO_EMPRESA", Key},
             // The company's code as the return carries it: up to 20 digits (Citibank's
             // identification and portfolio), more than a key holds.
             {"CODIGO_EMPRESA_BANCO", Number},
             {"IDENTIFICACAO_EMPRESA", Text, 20},
             {"LINHA", Int},
             {"SEQUENCIAL_TITULO_RECEBER", Key},
             {"SEQUENCIAL_CONTA_CORRENTE", Key},
             {"SEQUENCIAL_CONTA_ORIGINAL", Key},
             {"NUMERO_CONTA_CORRENTE", Text, 20},
             {"DIGITO_CONTA_CORRENTE", Text, 2},
             {"NUMERO_AGENCIA", Text, 10},
             {"DIGITO_AGENCIA", Text, 2},
             {"CODIGO_OCORRENCIA", Key},
             {"DESCRICAO_OCORRENCIA", Text, 255},
             {"MOTIVO_REJEICAO", Text, 4000},
             {"MOTIVO_PROTESTO", Text, 255},
             {"SEU_NUMERO", Text, 25},
             {"NOSSO_NUMERO", Text, 30},
             {"NOSSO_NUMERO_CORRESPONDENTE", Text, 30},
             {"NUMERO_TITULO", Text, 30},
             {"IDENTIFICADOR_TITULO_BANCO", Key},
             {"CARTEIRA_BANCO", Key},
             {"CARTEIRA_TITULO", Key},
             {"TIPO_COBRANCA1", Key},
             {"TIPO_COBRANCA2", Key},
             {"DATA_MOVIMENTO", Date},
             {"DATA_CREDITO", Date},
             {"DATA_OPERACAO", Date},
             {"DATA_VENCIMENTO", Date},
             {"DATA_BAIXA", Date}, // the title's settlement date, copied after an import
             {"VENCIDO", Int},
             {"VALOR_PAGO", Money},
             {"VALOR_DESPESA", Money},
             {"VALOR_ENCARGOS", Money},
             {"VALOR_ACRESCIMO", Money},
             {"VALOR_DESCONTO", Money},
             {"VALOR_BRUTO", Money},
             {"VALOR_TITULO", Money},
             {"CONTA_ACRESCIMO1", Key},
             {"CONTA_DESCONTO1", Key},
             {"CODIGO_TIPO_BAIXA", Key},
             {"CODIGO_HISTORICO", Key},
             {"CODIGO_ESPECIE_MOVIMENTO", Text, 5},
             {"ATUALIZA_NOSSO_NUMERO", Int},
             {"EXECUTA_MOV_BANCARIO", Int},
             {"EXECUTA_RET_INSTRUCAO", Int},
             {"REJEITADO", Int},
             {"PROCESSADO", Int},
             {"SITUACAO", Text, 1}, // "O" processed, "R" rejected
             {"SELECIONA", Int},
             {"EXCLUIDO", Int},
             {"COMPLEMENTO", Text, 100},
             {"OBS_IMPORTACAO", Text, 1000},
             {"CONCILIADO", Text, 1}, // "S" / "N"
         },
         {"ID_ARQUIVO_RETORNO"},
         {
             {"IX_ARQUIVO_RETORNO_RETORNO", {"SEQUENCIAL_RETORNO", "LINHA"}},
             {"IX_ARQUIVO_RETORNO_NOSSO", {"NOSSO_NUMERO"}},
             {"IX_ARQUIVO_RETORNO_TITULO", {"SEQUENCIAL_TITULO_RECEBER"}},
         }},

        // Processing log of a return: its summary row.
        {"ORBIS_FIN",
         "LOG_RETORNO",
         {
             {"ID_LOG_RETORNO", Key},
             {"SEQUENCIAL_RETORNO", Key},
             {"DATA", Date},
             {"ARQUIVO", Text, 500},
             {"ESTRUTURA", Text, 10},
             {"REGISTROS", Int},
             {"IMPORTADOS", Int},
             {"REJEITADOS", Int},
             {"EXCLUIDO", Int}, // lines set aside
             {"PROCESSADO", Int},
         },
         {"ID_LOG_RETORNO"},
         {{"IX_LOG_RETORNO_RETORNO", {"SEQUENCIAL_RETORNO"}}}},

        // Processing log: one item per title a processed line touched.
        {"ORBIS_FIN",
         "LOG_RETORNO_ITEM",
         {
             {"ID_LOG_RETORNO_ITEM", Key},
             {"ID_LOG_RETORNO", Key},
             {"SEQUENCIAL_TITULO_RECEBER", Key},
             {"CODIGO_OCORRENCIA", Key},
             {"DESCRICAO_OCORRENCIA", Text, 255},
             {"DATA_VENCIMENTO", Date},
             {"DATA_LIQUIDACAO", Date},
             {"VALOR_TITULO", Money},
             {"VALOR_PAGO", Money},
             {"ACRESCIMO", Money},
             {"DESCONTO", Money},
             {"MOTIVO", Text, 100},
             {"LIQUIDADO", Int},
             {"CARTEIRA_BANCO", Key},
         },
         {"ID_LOG_RETORNO_ITEM"},
         {{"IX_LOG_RETORNO_ITEM_LOG", {"ID_LOG_RETORNO"}}}},

        // Processing log: one row per line that failed.
        {"ORBIS_FIN",
         "LOG_RETORNO_ERRO",
         {
             {"ID_LOG_RETORNO_ERRO", Key},
             {"ID_LOG_RETORNO", Key},
             {"LINHA", Int},
             {"MENSAGEM", Text, 4000},
         },
         {"ID_LOG_RETORNO_ERRO"},
         {{"IX_LOG_RETORNO_ERRO_LOG", {"ID_LOG_RETORNO"}}}},

        // ================================================================ ORBIS_FIN: settlement

        // Bank movement (movimento bancário) on an account; ORIGEM "R" comes from a return.
        {"ORBIS_FIN",
         "MOVIMENTO_BANCARIO",
         {
             {"SEQUENCIAL_MOVIMENTO_BANCARIO", Key},
             {"SEQUENCIAL_CONTA_CORRENTE", Key},
             {"CODIGO_EMPRESA", Key},
             {"ORIGEM", Text, 1},
             {"CODIGO_HISTORICO", Key},
             {"CODIGO_ESPECIE_MOVIMENTO", Text, 5},
             {"DATA", Date},
             {"VALOR", Money},
             {"DOCUMENTO", Text, 30},
         },
         {"SEQUENCIAL_MOVIMENTO_BANCARIO"},
         {{"IX_MOVIMENTO_BANCARIO_CONTA", {"SEQUENCIAL_CONTA_CORRENTE", "DATA"}}}},

        // Title receipt (recebimento de título) paid into a bank movement.
        {"ORBIS_FIN",
         "RECEBIMENTO_TITULO",
         {
             {"ID_RECEBIMENTO_TITULO", Key},
             {"SEQUENCIAL_TITULO_RECEBER", Key},
             {"SEQUENCIAL_MOVIMENTO_BANCARIO", Key},
             {"CODIGO_TIPO_BAIXA", Key},
             {"DATA", Date},
             {"VALOR_BRUTO", Money},
             {"VALOR_LIQUIDO", Money},
             {"ACRESCIMO1", Money},
             {"CONTA_ACRESCIMO1", Key},
             {"DESCONTO1", Money},
             {"CONTA_DESCONTO1", Key},
             {"USUARIO", Text, 30},
         },
         {"ID_RECEBIMENTO_TITULO"},
         {
             {"IX_RECEBIMENTO_TITULO_TITULO", {"SEQUENCIAL_TITULO_RECEBER"}},
             {"IX_RECEBIMENTO_TITULO_MOV", {"SEQUENCIAL_MOVIMENTO_BANCARIO"}},
         }},

        // Invoice receipt (recebimento de fatura): a settlement without a bank movement.
        {"ORBIS_FIN",
         "RECEBIMENTO_FATURA",
         {
             {"SEQUENCIAL_RECEBIMENTO_FATURA", Key},
             {"SEQUENCIAL_TITULO_RECEBER", Key},
             {"CODIGO_TIPO_BAIXA", Key},
             {"DATA", Date},
             {"DATA_BASE", Date},
             {"VALOR_BRUTO", Money},
             {"VALOR_LIQUIDO", Money},
             {"ACRESCIMO1", Money},
             {"ACRESCIMO2", Money},
             {"DESCONTO1", Money},
             {"DESCONTO2", Money},
             {"CONTA_ACRESCIMO1", Key},
             {"CONTA_ACRESCIMO2", Key},
             {"CONTA_DESCONTO1", Key},
             {"CONTA_DESCONTO2", Key},
         },
         {"SEQUENCIAL_RECEBIMENTO_FATURA"},
         {{"IX_RECEBIMENTO_FATURA_TITULO", {"SEQUENCIAL_TITULO_RECEBER"}}}},

        // Link between a rebate instruction and the receipt whose discount it records.
        {"ORBIS_FIN",
         "RELAC_ABATIMENTO_COBRANCA",
         {
             {"ID_RELAC_ABATIMENTO_COBRANCA", Key},
             {"SEQUENCIAL_INSTRUCAO_RECEBER", Key},
             {"ID_RECEBIMENTO_TITULO", Key},
         },
         {"ID_RELAC_ABATIMENTO_COBRANCA"},
         {
             {"IX_RELAC_ABATIMENTO_INSTRUCAO", {"SEQUENCIAL_INSTRUCAO_RECEBER"}},
             {"IX_RELAC_ABATIMENTO_RECEB", {"ID_RECEBIMENTO_TITULO"}},
         }},

        // ================================================================ ORBIS_VEN: sales

        // Sales order (pedido) a title may come from.
        {"ORBIS_VEN",
         "PEDIDO",
         {
             {"SEQUENCIAL_PEDIDO", Key},
             {"CODIGO_EMPRESA", Key},
             {"CODIGO_CLIENTE", Key},
             {"NUMERO_PEDIDO", Key},
             {"DATA", Date},
         },
         {"SEQUENCIAL_PEDIDO"}},

        // ================================================================ ORBIS_MAT: materials

        // Output invoice (nota fiscal de saída) a title may come from.
        {"ORBIS_MAT",
         "NOTA_SAIDA",
         {
             {"SEQUENCIAL_NOTA_SAIDA", Key},
             {"CODIGO_EMPRESA", Key},
             {"CODIGO_CLIENTE", Key},
             {"NOTA_SAIDA", Key}, // invoice number
             {"SERIE", Text, 3},
             {"CHAVE_ACESSO_NFE", Text, 44},
             {"DATA_EMISSAO", Date},
             {"VALOR_TOTAL_NOTA", Money},
         },
         {"SEQUENCIAL_NOTA_SAIDA"},
         {{"IX_NOTA_SAIDA_NUMERO", {"CODIGO_EMPRESA", "NOTA_SAIDA", "SERIE"}}}},
    };
    return tables;
}

const std::vector<ReferenceDef> &erpReferences() {
    static const std::vector<ReferenceDef> references = {
        {"ORBIS_FIN", "RECEBIMENTO_TITULO", "SEQUENCIAL_TITULO_RECEBER", "TITULO_RECEBER",
         "SEQUENCIAL_TITULO_RECEBER", false},
        {"ORBIS_FIN", "RECEBIMENTO_FATURA", "SEQUENCIAL_TITULO_RECEBER", "TITULO_RECEBER",
         "SEQUENCIAL_TITULO_RECEBER", false},
        {"ORBIS_FIN", "MOVIMENTO_BANCARIO", "SEQUENCIAL_CONTA_CORRENTE", "CONTA_CORRENTE",
         "SEQUENCIAL_CONTA_CORRENTE", false},
        {"ORBIS_FIN", "ARQUIVO_RETORNO", "SEQUENCIAL_RETORNO", "RETORNO", "SEQUENCIAL_RETORNO", true},
        {"ORBIS_FIN", "LOG_RETORNO_ITEM", "ID_LOG_RETORNO", "LOG_RETORNO", "ID_LOG_RETORNO", true},
        {"ORBIS_FIN", "LOG_RETORNO_ERRO", "ID_LOG_RETORNO", "LOG_RETORNO", "ID_LOG_RETORNO", true},
    };
    return references;
}

const std::vector<CheckDef> &erpChecks() {
    // A receipt settles money that came in; a movement of nothing moves nothing.
    static const std::vector<CheckDef> checks = {
        {"ORBIS_FIN", "RECEBIMENTO_TITULO", "CK_RECEBIMENTO_TITULO_VALOR", "VALOR_BRUTO > 0"},
        {"ORBIS_FIN", "RECEBIMENTO_FATURA", "CK_RECEBIMENTO_FATURA_VALOR", "VALOR_BRUTO > 0"},
        {"ORBIS_FIN", "MOVIMENTO_BANCARIO", "CK_MOVIMENTO_BANCARIO_VALOR", "VALOR <> 0"},
        {"ORBIS_FIN", "ARQUIVO_RETORNO", "CK_ARQUIVO_RETORNO_FLAGS",
         "COALESCE(VENCIDO, 0) IN (0, 1) AND COALESCE(ATUALIZA_NOSSO_NUMERO, 0) IN (0, 1) AND "
         "COALESCE(EXECUTA_MOV_BANCARIO, 0) IN (0, 1) AND COALESCE(EXECUTA_RET_INSTRUCAO, 0) IN (0, 1) AND "
         "COALESCE(REJEITADO, 0) IN (0, 1) AND COALESCE(PROCESSADO, 0) IN (0, 1) AND "
         "COALESCE(SELECIONA, 0) IN (0, 1) AND COALESCE(EXCLUIDO, 0) IN (0, 1)"},
        {"ORBIS_FIN", "RETORNO", "CK_RETORNO_EXCLUIDO", "COALESCE(EXCLUIDO, 0) IN (0, 1)"},
        {"ORBIS_FIN", "LOG_RETORNO_ITEM", "CK_LOG_RETORNO_ITEM_LIQUIDADO",
         "COALESCE(LIQUIDADO, 0) IN (0, 1)"},
    };
    return checks;
}

const std::vector<SequenceDef> &erpSequences() {
    static const std::vector<SequenceDef> sequences = {
        // Registry keys.
        {"ORBIS_FIN", "SQ_AGENCIA"},
        {"ORBIS_FIN", "SQ_CONTA_CORRENTE"},
        {"ORBIS_FIN", "SQ_CONTA_CORRENTE_RETORNO"},
        {"ORBIS_FIN", "SQ_PARAMETROS"},
        {"ORBIS_FIN", "SQ_ESPECIE_COBRANCA"},
        {"ORBIS_FIN", "SQ_INSTRUCAO_BANCO"},
        {"ORBIS_FIN", "SQ_BORDERO"},
        {"ORBIS_FIN", "SQ_TITULO_RECEBER"},
        // Instructions and remittances.
        {"ORBIS_FIN", "SQ_INSTRUCAO_TITULO"}, // feeds INSTRUCAO_TITULO.SEQUENCIAL_INSTRUCAO_RECEBER
        {"ORBIS_FIN", "SQ_REMESSA"},
        // Returns and their log.
        {"ORBIS_FIN", "SQ_RETORNO"},
        {"ORBIS_FIN", "SQ_ARQUIVO_RETORNO"},
        {"ORBIS_FIN", "SQ_LOG_RETORNO"},
        {"ORBIS_FIN", "SQ_LOG_RETORNO_ITEM"},
        {"ORBIS_FIN", "SQ_LOG_RETORNO_ERRO"},
        // Settlement.
        {"ORBIS_FIN", "SQ_MOVIMENTO_BANCARIO"},
        {"ORBIS_FIN", "SQ_RECEB_TITULO"}, // feeds RECEBIMENTO_TITULO.ID_RECEBIMENTO_TITULO
        {"ORBIS_FIN", "SQ_RECEBIMENTO_FATURA"},
        {"ORBIS_FIN", "SQ_RELAC_ABATIMENTO_COBRANCA"},
        // Sales and materials.
        {"ORBIS_VEN", "SQ_PEDIDO"},
        {"ORBIS_MAT", "SQ_NOTA_SAIDA"},
    };
    return sequences;
}

} // namespace erp
