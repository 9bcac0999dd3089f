// CNAB 400 return of Caixa Econômica Federal (bank 104), in both versions. Caixa's details carry no
// account key: the account is found by the number the file's header names (the last header of the
// file, read before the details; the second version names the seven-digit beneficiary code there)
// and by the beneficiary code of each detail. The title comes back with the document number the
// remittance sent and Caixa's seventeen-digit nosso número (the two-digit modality and the number).

#include "importers/FamilyLayouts.h"
#include "importers/Frame.h"
#include "importers/Importers.h"
#include "importers/reasons/CaixaReasons.h"

namespace importers::layouts {

namespace {

// Header record ("0" in position 1).
constexpr Span kHeaderAgencia{27, 4};
constexpr Span kHeaderBanco{77, 3};
constexpr Span kHeaderNomeBanco{80, 15};
constexpr Span kHeaderData{95, 6};

// Detail record ("1" in position 1).
constexpr Span kNossoNumero{57, 17}; // modality (2) and number (15)
constexpr Span kNumeroSemModalidade{59, 15};
constexpr Span kMotivo{81, 2}; // the last two characters of the reason field 80-82
constexpr Span kOcorrencia{109, 2};
constexpr Span kDataOcorrencia{111, 6};
constexpr Span kNumeroDocumento{117, 10}; // the document number the remittance sent
constexpr Span kDespesa{176, 13};
constexpr Span kDesconto{241, 13};
constexpr Span kValorPago{254, 13};
constexpr Span kDataCredito{294, 6};
constexpr Span kSequencial{395, 6};

constexpr double kCaixa = 104;

struct Member {
    const char *exportName;
    Span headerConta;   // the account number of the file
    Span headerEmpresa; // the beneficiary code in the header
    Span identificacao; // the beneficiary code of each detail
    bool writesDataOperacao;
};

const Member kMembers[] = {
    {"ex_importa_retorno_cobranca_caixa", {6, 5}, {31, 6}, {22, 6}, false},
    {"ex_importa_retorno_cobranca_caixav2", {31, 7}, {31, 7}, {21, 7}, true},
};

LinhaRetorno detail(const RecordReader &r, const Member &m, double numeroConta) {
    LinhaRetorno l;
    l.SEU_NUMERO = r.text(kNumeroDocumento);
    l.NOSSO_NUMERO = r.text(kNossoNumero);
    l.titulo.banco = kCaixa;
    l.titulo.chave = r.number(kNumeroDocumento);
    l.titulo.nossoNumero = l.NOSSO_NUMERO;
    // The ERP keeps the number without Caixa's modality in front of it.
    const QString semModalidade = r.text(kNumeroSemModalidade);
    if (!semModalidade.isEmpty()) l.titulo.outrosNossosNumeros = {semModalidade};
    l.conta.banco = kCaixa;
    l.conta.numeroConta = numeroConta;
    l.conta.identificacao = r.text(m.identificacao);
    l.CODIGO_OCORRENCIA = r.number(kOcorrencia);
    l.DATA_MOVIMENTO = r.date(kDataOcorrencia).date();
    if (m.writesDataOperacao) l.DATA_OPERACAO = l.DATA_MOVIMENTO;
    l.VALOR_DESPESA = r.money(kDespesa);
    l.VALOR_DESCONTO = r.money(kDesconto);
    l.VALOR_PAGO = r.money(kValorPago);
    l.DATA_CREDITO = r.date(kDataCredito).date();
    // Caixa's reasons mean the same under every occurrence.
    l.MOTIVO_REJEICAO = describeReasons(reasons::caixa(), 0, r.raw(kMotivo));
    l.LINHA = r.number(kSequencial);
    l.liquidacao = Liquidacao::pelaInstrucao(kCaixa);
    return l;
}

// Reads one record. A header names the account of the whole file: the last one read applies to
// every detail, those before it included, as if the headers had been read first.
void record(const RecordReader &r, LeituraRetorno &file, const Member &m) {
    const QString type = r.raw(1, 1);
    if (type == u"0") {
        CabecalhoRetorno &header = file.cabecalho;
        header.banco = r.text(kHeaderBanco);
        header.nomeBanco = r.text(kHeaderNomeBanco);
        header.agencia = r.text(kHeaderAgencia);
        header.empresa = r.text(m.headerEmpresa);
        header.conta = r.text(m.headerConta);
        header.dataArquivo = r.date(kHeaderData).date();
        const double numeroConta = r.number(m.headerConta);
        for (LinhaRetorno &l : file.linhas)
            l.conta.numeroConta = numeroConta;
        return;
    }
    if (type != u"1") return;
    ++file.detalhes;
    file.linhas.push_back(detail(r, m, RecordReader::numberFromText(file.cabecalho.conta)));
}

ImporterLayout layoutOf(const Member &m) {
    ImporterLayout layout;
    layout.bank = kCaixa;
    layout.fileNameMessage = fileNameMessage(QStringLiteral("o Banco Caixa."));
    layout.layoutMessage = layoutMessage(QStringLiteral("o banco Caixa."));
    layout.layouts = {1};
    layout.headerBanks = {QStringLiteral("104")};
    layout.record = [&m](const RecordReader &r, LeituraRetorno &file) { record(r, file, m); };
    return layout;
}

} // namespace

const ImporterLayout *caixa(QLatin1StringView exportName) {
    static const FamilyLayouts layouts(kMembers, layoutOf);
    return layouts.find(exportName);
}

} // namespace importers::layouts
