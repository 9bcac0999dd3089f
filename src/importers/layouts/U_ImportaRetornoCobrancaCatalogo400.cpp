// CNAB 400 returns of the banks and factoring companies with a layout of their own in the
// catalogue. They share one skeleton: details "1" in position 1, the control number the
// remittance wrote at 38-62 (account key 38-47, title key 48-62), the occurrence at 109-110 and its
// date at 111-116, the amount paid at 254-266 and the record number at 395-400. Each member's
// reading says where it departs from it: the bank's number, the company's identification, the
// expenses, the credit date, the reasons and when a line settles money.

#include "importers/FamilyLayouts.h"
#include "importers/Frame.h"
#include "importers/Importers.h"
#include "importers/reasons/CatalogoReasons.h"

#include "platform/Values.h"

#include <cmath>
#include <vector>

namespace importers::layouts {

namespace {

using reasons::kQualquerOcorrencia;

// ---- The skeleton -------------------------------------------------------------------------------

// Header record ("02" in positions 1-2).

// Detail record.
constexpr Span kSeuNumero{38, 25};
constexpr Span kChaveConta{38, 10};
constexpr Span kChaveTitulo{48, 15};
constexpr Span kOcorrencia{109, 2};
constexpr Span kDataOcorrencia{111, 6};
constexpr Span kTarifa{176, 13};
constexpr Span kOutrasDespesas{189, 13};
constexpr Span kValorPago{254, 13};
constexpr Span kSequencial{395, 6};

// What every member reads the same way; `banco` is the bank code of the lookups and of the
// settling test. CODIGO_EMPRESA_BANCO, a number, stays Null unless the member reads it: the members
// that write it as an empty text or clear it leave it so.
LinhaRetorno esqueleto(const RecordReader &r, double banco) {
    LinhaRetorno l;
    l.SEU_NUMERO = r.text(kSeuNumero);
    l.titulo.banco = banco;
    l.titulo.chave = r.number(kChaveTitulo);
    l.conta.banco = banco;
    l.conta.chave = r.number(kChaveConta);
    l.CODIGO_OCORRENCIA = r.number(kOcorrencia);
    l.DATA_MOVIMENTO = r.date(kDataOcorrencia).date();
    l.VALOR_PAGO = r.money(kValorPago);
    l.LINHA = r.number(kSequencial);
    l.liquidacao = Liquidacao::pelaInstrucao(banco);
    return l;
}

void nossoNumero(LinhaRetorno &l, const RecordReader &r, Span s) {
    l.NOSSO_NUMERO = r.text(s);
    l.titulo.nossoNumero = l.NOSSO_NUMERO;
}

// The collection fee alone, or with the other expenses (protest costs).
double tarifa(const RecordReader &r) {
    return r.money(kTarifa);
}
double tarifaEDespesas(const RecordReader &r) {
    return platform::RoundCents(r.money(kTarifa) + r.money(kOutrasDespesas));
}

// The credit date at `s`; when the account is guaranteed collection, the occurrence date.
void creditoOuOcorrenciaSeCaucionada(LinhaRetorno &l, const RecordReader &r, Span s) {
    l.DATA_CREDITO = r.date(s).date();
    l.DATA_CREDITO_CAUCIONADA = l.DATA_MOVIMENTO;
}

// A fixed list of occurrences settles money, whatever the bank's instructions say.
Liquidacao ocorrencias(double ocorrencia, std::initializer_list<int> liquidam) {
    if (ocorrencia != std::floor(ocorrencia)) return Liquidacao::fixa(false);
    for (int o : liquidam)
        if (o == ocorrencia) return Liquidacao::fixa(true);
    return Liquidacao::fixa(false);
}

// One reason code, described under the occurrence (or kQualquerOcorrencia) by the table.
QString umMotivo(const ReasonTable &table, double ocorrencia, const QString &codigo) {
    ReasonText text;
    if (!codigo.trimmed().isEmpty()) text.add(table.find(ocorrencia, codigo.trimmed()));
    return text.text();
}

// Indicators: each position of the field holding "1" stands for the code of its offset (1-based,
// two digits).
QString indicadores(const ReasonTable &table, const QString &campo) {
    ReasonText text;
    for (int i = 0; i < campo.size(); ++i)
        if (campo[i] == u'1')
            text.add(
                table.find(kQualquerOcorrencia, QStringLiteral("%1").arg(i + 1, 2, 10, QLatin1Char('0'))));
    return text.text();
}

// ---- The members --------------------------------------------------------------------------------

LinhaRetorno bancoNordeste(const RecordReader &r, const LeituraRetorno &) {
    LinhaRetorno l = esqueleto(r, 4);
    nossoNumero(l, r, {63, 8});
    l.conta.identificacao = r.text(38, 25);
    l.conta.numeroConta = r.number(24, 7);
    l.VALOR_DESPESA = tarifaEDespesas(r);
    l.DATA_CREDITO = r.date({296, 6}).date();
    l.MOTIVO_REJEICAO = indicadores(reasons::bancoNordeste(), r.raw(280, 77));
    return l;
}

// Banestes' lookups are those of Banco Industrial do Brasil, whose reason table it reads too; its
// occurrence code is the reason.
LinhaRetorno banestes(const RecordReader &r, const LeituraRetorno &) {
    LinhaRetorno l = esqueleto(r, 604);
    nossoNumero(l, r, {127, 8});
    l.conta.identificacao = r.text(18, 20);
    l.VALOR_DESPESA = tarifa(r);
    l.DATA_CREDITO = l.DATA_MOVIMENTO;
    l.MOTIVO_REJEICAO = umMotivo(reasons::industrialBrasil(), l.CODIGO_OCORRENCIA, r.raw(kOcorrencia));
    l.liquidacao = Liquidacao::pelaInstrucao(21);
    return l;
}

LinhaRetorno bic(const RecordReader &r, const LeituraRetorno &) {
    LinhaRetorno l = esqueleto(r, 320);
    l.CODIGO_EMPRESA_BANCO = r.number(18, 10);
    l.conta.identificacao = r.text(18, 10);
    nossoNumero(l, r, {127, 8});
    l.VALOR_DESPESA = tarifaEDespesas(r);
    creditoOuOcorrenciaSeCaucionada(l, r, {293, 6});
    l.MOTIVO_REJEICAO = umMotivo(reasons::bic(), kQualquerOcorrencia, r.raw(135, 2));
    l.liquidacao = ocorrencias(l.CODIGO_OCORRENCIA, {6, 7, 8, 15});
    return l;
}

// Citibank's control number holds the title key itself: the title is not looked up.
LinhaRetorno citibank(const RecordReader &r, const LeituraRetorno &) {
    LinhaRetorno l = esqueleto(r, 745);
    l.CODIGO_EMPRESA_BANCO = r.number(18, 20);
    l.titulo.modo = BuscaTitulo::Modo::ChaveDoArquivo;
    nossoNumero(l, r, {65, 12});
    l.VALOR_DESPESA = tarifaEDespesas(r);
    creditoOuOcorrenciaSeCaucionada(l, r, {296, 6});
    // Payments, write-offs and notary payments have their own reasons; any other occurrence, the
    // reasons of a refusal.
    const double o = l.CODIGO_OCORRENCIA;
    const bool propria = o == 6 || o == 10 || o == 15 || o == 17;
    l.MOTIVO_REJEICAO =
        describeReasons(reasons::citibank(), propria ? o : kQualquerOcorrencia, r.raw(302, 20));
    return l;
}

// Credit Partners' titles are found by the identifier its bank (Itaú) gives them, else by its
// our-number there; the line names no account.
LinhaRetorno creditPartners(const RecordReader &r, const LeituraRetorno &) {
    LinhaRetorno l = esqueleto(r, 341);
    l.CODIGO_EMPRESA_BANCO = r.number(24, 6);
    nossoNumero(l, r, {63, 17});
    l.NUMERO_TITULO = r.text(117, 10);
    if (r.text(147, 6) != u"000000") l.DATA_VENCIMENTO = r.date({147, 6}).date();
    l.IDENTIFICADOR_TITULO_BANCO = r.text(189, 9);
    l.titulo.modo = BuscaTitulo::Modo::Factoring;
    l.titulo.bancoFactoring = 341;
    l.titulo.identificador = r.text(189, 9);
    l.titulo.chave = 0;
    l.conta.busca = false;
    l.VALOR_DESCONTO = r.money(241, 13);
    l.DATA_CREDITO = r.date({296, 6}).date();
    l.MOTIVO_REJEICAO = describeReasons(reasons::creditPartners(), l.CODIGO_OCORRENCIA, r.raw(378, 8));
    l.liquidacao = ocorrencias(l.CODIGO_OCORRENCIA, {5, 36, 37, 43, 72});
    return l;
}

// NA's credit date falls back to the header's when the detail leaves it blank, and to the
// occurrence date when it is zeros.
LinhaRetorno factoringNa(const RecordReader &r, const LeituraRetorno &file) {
    LinhaRetorno l = esqueleto(r, 237);
    nossoNumero(l, r, {63, 17});
    l.conta.numeroConta = r.number(31, 6);
    l.VALOR_DESPESA = tarifa(r);
    QString credito = r.text(296, 6);
    if (credito.isEmpty()) credito = file.cabecalho.dataCredito;
    l.DATA_CREDITO = RecordReader::numberFromText(credito) == 0 ? l.DATA_MOVIMENTO
                                                                : RecordReader::dateFromText(credito).date();
    l.DATA_CREDITO_CAUCIONADA = l.DATA_MOVIMENTO;
    l.MOTIVO_REJEICAO = describeReasons(reasons::factoringNa(), l.CODIGO_OCORRENCIA, r.raw(319, 20));
    l.liquidacao = ocorrencias(l.CODIGO_OCORRENCIA, {5, 36, 37, 53});
    return l;
}

LinhaRetorno fibra(const RecordReader &r, const LeituraRetorno &) {
    LinhaRetorno l = esqueleto(r, 224);
    l.IDENTIFICACAO_EMPRESA = r.text(18, 12);
    l.conta.identificacao = l.IDENTIFICACAO_EMPRESA;
    nossoNumero(l, r, {63, 8});
    l.VALOR_DESPESA = tarifa(r);
    l.DATA_CREDITO = r.date({296, 6}).date();
    l.MOTIVO_REJEICAO = describeReasons(reasons::fibraCatalogo(), l.CODIGO_OCORRENCIA, r.raw(302, 20));
    return l;
}

// HSBC names the account by agency, account and digit; its one reason describes payments only.
LinhaRetorno hsbc(const RecordReader &r, const LeituraRetorno &) {
    LinhaRetorno l = esqueleto(r, 399);
    nossoNumero(l, r, {63, 11});
    l.conta.identificacao = QStringLiteral("0");
    l.conta.numeroConta = r.number(25, 11);
    l.VALOR_DESPESA = tarifa(r);
    l.DATA_CREDITO = l.DATA_MOVIMENTO;
    l.MOTIVO_REJEICAO =
        l.CODIGO_OCORRENCIA == 6 ? umMotivo(reasons::hsbc(), 6, r.raw(302, 2)).left(500) : QString();
    return l;
}

// The bank's own number at 127-134; a title it does not find is looked for by the number the
// company gave it (63-72).
LinhaRetorno industrialBrasil(const RecordReader &r, const LeituraRetorno &) {
    LinhaRetorno l = esqueleto(r, 604);
    nossoNumero(l, r, {127, 8});
    l.titulo.outrosNossosNumeros = {r.text(63, 10)};
    l.conta.identificacao = r.text(18, 20);
    l.VALOR_DESPESA = tarifa(r);
    l.DATA_CREDITO = r.date({386, 6}).date();
    l.MOTIVO_REJEICAO = umMotivo(reasons::industrialBrasil(), l.CODIGO_OCORRENCIA, r.raw(87, 2));
    return l;
}

// Indusval's control number is the title key alone (39-62); the account is found by the company's
// identification, the number of the our-number standing in for an account number. Titles are
// looked up as ABC Brasil's, whose correspondent it is.
LinhaRetorno indusval(const RecordReader &r, const LeituraRetorno &) {
    LinhaRetorno l = esqueleto(r, 653);
    l.IDENTIFICACAO_EMPRESA = r.text(18, 20);
    l.conta.identificacao = l.IDENTIFICACAO_EMPRESA;
    l.titulo.banco = 246;
    l.titulo.chave = r.number(39, 24);
    nossoNumero(l, r, {63, 20});
    l.conta.numeroConta = RecordReader::numberFromText(l.NOSSO_NUMERO);
    l.conta.chave = 0;
    l.VALOR_DESPESA = tarifa(r);
    l.DATA_CREDITO = r.date({315, 6}).date();
    l.MOTIVO_REJEICAO = umMotivo(reasons::indusval(), kQualquerOcorrencia, r.raw(334, 2));
    return l;
}

// Banco Paulista's control number is shorter (account key 38-45, title key 46-58); its lookups are
// Banco Industrial do Brasil's; its occurrence code is the reason, described for a rejected entry
// (03) and the rejected instructions (50 and above).
LinhaRetorno paulista(const RecordReader &r, const LeituraRetorno &) {
    LinhaRetorno l = esqueleto(r, 604);
    l.SEU_NUMERO = r.text(38, 21);
    l.titulo.chave = r.number(46, 13);
    l.conta.chave = r.number(38, 8);
    nossoNumero(l, r, {59, 11});
    l.conta.identificacao = r.text(18, 14);
    l.DATA_OPERACAO = l.DATA_MOVIMENTO;
    l.VALOR_DESPESA = tarifa(r);
    l.DATA_CREDITO = r.date({296, 6}).date();
    const double o = l.CODIGO_OCORRENCIA;
    l.MOTIVO_REJEICAO = o == 3 || o >= 50
                            ? umMotivo(reasons::paulista(), kQualquerOcorrencia, r.raw(kOcorrencia))
                            : QString();
    l.liquidacao = Liquidacao::pelaInstrucao(611);
    return l;
}

// Banco Rural marks each error by an indicator in its own position of 334-394.
LinhaRetorno rural(const RecordReader &r, const LeituraRetorno &) {
    LinhaRetorno l = esqueleto(r, 453);
    nossoNumero(l, r, {63, 7});
    l.conta.identificacao = r.text(18, 14);
    l.VALOR_DESPESA = tarifa(r);
    l.DATA_CREDITO = r.date({296, 6}).date();
    l.MOTIVO_REJEICAO = indicadores(reasons::rural(), r.raw(334, 61));
    return l;
}

LinhaRetorno unibanco(const RecordReader &r, const LeituraRetorno &) {
    LinhaRetorno l = esqueleto(r, 409);
    nossoNumero(l, r, {63, 10});
    l.conta.identificacao = r.text(18, 11);
    l.VALOR_DESPESA = tarifaEDespesas(r);
    l.DATA_CREDITO = l.DATA_MOVIMENTO;
    l.MOTIVO_REJEICAO = describeReasons(reasons::unibanco(), kQualquerOcorrencia, r.raw(380, 6));
    return l;
}

struct Member {
    const char *exportName;
    double nameCheck;          // bank code of the file-name check
    const char *headerBank;    // the bank code the return's header carries (77-79)
    const char *fileNameLabel; // "Nome do arquivo fora do padrão para <label>..."
    const char *layoutLabel;   // "Layout "CNAB240" não disponível para <label>"
    const char *detailTypes;   // record types read as details
    LinhaRetorno (*detail)(const RecordReader &, const LeituraRetorno &);
};

// clang-format off
const Member kMembers[] = {
    // export                                          name  header  file-name label                    layout label                        details  reading
    {"ex_importa_retorno_cobranca_banconordeste",       4,   "004", "o Banco Nordeste.",               "o Banco Nordeste",                 "1",     bancoNordeste},
    {"ex_importa_retorno_cobranca_banestes",            21,  "021", "o Banco Banestes.",               "o Banco Banestes.",                "1",     banestes},
    {"ex_importa_retorno_cobranca_bic",                 320, "320", "o Banco BIC.",                    "o Bic.",                           "178",   bic},
    {"ex_importa_retorno_cobranca_citibank",            745, "745", "o Banco CitiBank.",               "o CitiBank.",                      "178",   citibank},
    {"ex_importa_retorno_cobranca_creditpartners",      237, "237", "o Banco Bradesco.",               "o Bradesco.",                      "1",     creditPartners},
    {"ex_importa_retorno_cobranca_factoring_na",        237, "237", "o Banco Bradesco.",               "o Factoring NA.",                  "1",     factoringNa},
    {"ex_importa_retorno_cobranca_fibra",               224, "224", "o Banco Fibra.",                  "o Fibra.",                         "1",     fibra},
    {"ex_importa_retorno_cobranca_hsbc",                399, "399", "o Banco HSBC.",                   "o HSBC.",                          "1",     hsbc},
    {"ex_importa_retorno_cobranca_industrial_brasil",   604, "604", "o Banco Industrial do Brasil.",   "o Banco Industrial do Brasil.",    "1",     industrialBrasil},
    {"ex_importa_retorno_cobranca_indusval",            653, "653", "o Indusval.",                     "o Indusval.",                      "1",     indusval},
    {"ex_importa_retorno_cobranca_paulista",            611, "611", "o Banco Paulista.",               "o Banco Paulista.",                "1",     paulista},
    {"ex_importa_retorno_cobranca_rural",               453, "453", "o Banco Rural.",                  "o Rural.",                         "1",     rural},
    {"ex_importa_retorno_cobranca_unibanco",            409, "409", "o Banco Unibanco.",               "o Unibanco.",                      "1",     unibanco},
};
// clang-format on

ImporterLayout layoutOf(const Member &m) {
    ImporterLayout layout;
    layout.bank = m.nameCheck;
    layout.fileNameMessage = fileNameMessage(QString::fromUtf8(m.fileNameLabel));
    layout.layoutMessage = layoutMessage(QString::fromUtf8(m.layoutLabel));
    layout.layouts = {1};
    layout.headerBanks = {QString::fromLatin1(m.headerBank)};
    layout.recordWidth = 400;
    layout.isHeader = isHeader400;
    layout.header = [](const RecordReader &r, CabecalhoRetorno &header) {
        leCabecalho400(r, header);
        header.dataCredito = r.text(296, 6);
    };
    const QString types = QString::fromLatin1(m.detailTypes);
    layout.isDetail = [types](const RecordReader &r) {
        return r.size() > 0 && types.contains(r.line().at(0));
    };
    layout.detail = m.detail;
    return layout;
}

} // namespace

const ImporterLayout *catalogo400(QLatin1StringView exportName) {
    static const FamilyLayouts layouts(kMembers, layoutOf);
    return layouts.find(exportName);
}

} // namespace importers::layouts
