// FEBRABAN CNAB 240 collection return: each title comes in a segment T (its identification and the
// occurrence) followed by a segment U (amounts and dates), inside batches framed by their headers and
// trailers. One line is made per segment T and completed by the segments after it. Two importers read
// it: the all-banks one, for the bank of the return being imported, and Sicoob's, which reads its
// CNAB 400 return as well when the account's layout is CNAB 400.

#include "importers/Frame.h"
#include "importers/Importers.h"

#include "platform/Values.h"

#include <cmath>
#include <vector>

namespace importers::layouts {

namespace {

// ---- CNAB 240 records (record type in position 8)

constexpr Span kTipoRegistro{8, 1};
constexpr Span kSegmento{14, 1};

// File header ("0").
constexpr Span kArquivoBanco{1, 3};
constexpr Span kArquivoConvenio{33, 20};
constexpr Span kArquivoAgencia{53, 6}; // agency and digit
constexpr Span kArquivoConta{59, 13};  // account and digit
constexpr Span kArquivoNomeBanco{103, 30};
constexpr Span kArquivoData{144, 8};

// Batch header ("1") and trailers ("5" batch, "9" file).
constexpr Span kLoteDataCredito{200, 8};
constexpr Span kLoteRegistros{18, 6};    // records of the batch, its header and trailer included
constexpr Span kArquivoRegistros{24, 6}; // records of the file

// Segment T.
constexpr Span kOcorrencia{16, 2};
constexpr Span kNumeroConta{24, 12};
constexpr Span kNumeroContaItau{31, 5};
constexpr Span kNossoNumero{38, 20};
constexpr Span kNossoNumeroItau{41, 9};
constexpr Span kNossoNumeroAlternativo{47, 11}; // layout item 1
constexpr Span kSeuNumero{106, 25};             // as the remittance wrote it
constexpr Span kChaveConta{106, 10};
constexpr Span kChaveTitulo{116, 15};

// Segment U.
constexpr Span kValorPago{78, 15};
constexpr Span kOutrasDespesas{108, 15};
constexpr Span kDataOcorrencia{138, 8};
constexpr Span kDataCredito{146, 8};

// ---- Sicoob's CNAB 400 return (layout item 1)

constexpr Span kHeader400Banco{77, 3};
constexpr Span kHeader400NomeBanco{80, 15};
constexpr Span kHeader400Empresa{27, 14};
constexpr Span kHeader400DataCredito{95, 6};
constexpr Span kNumeroConta400{32, 6};
constexpr Span kSeuNumero400{38, 25};
constexpr Span kChaveConta400{38, 10};
constexpr Span kChaveTitulo400{48, 15};
constexpr Span kNossoNumero400{63, 11};
constexpr Span kOcorrencia400{109, 2};
constexpr Span kDataOcorrencia400{111, 6};
constexpr Span kDataCredito400{176, 6};
constexpr Span kDespesa400{189, 13};
constexpr Span kValorPago400{254, 13};
constexpr Span kSequencial400{395, 6};

struct Member {
    const char *exportName;
    double bank; // 0: the bank of the return being imported
    bool sicoob; // nosso número 38-57 and account 24-35 always; CNAB 400 on layout item 1
    std::set<int> settlesAtT, settlesAtU;
    std::set<int> settlesAtTForItau; // the all-banks importer settles Itaú's payments at segment T
};

const Member kMembers[] = {
    {"ex_importa_retorno_cobranca_cnab240", 0, false, {}, {6, 9, 17, 25}, {6, 8, 9, 10, 17, 25, 32}},
    {"ex_importa_retorno_cobranca_sicoob", 756, true, {6, 9, 17}, {6, 9, 17}, {}},
};

bool in(const std::set<int> &occurrences, double occurrence) {
    return occurrence == std::floor(occurrence) && occurrences.count(int(occurrence)) > 0;
}

double bancoDaLeitura(const Member &m, const LeituraRetorno &leitura) {
    return m.bank > 0 ? m.bank : leitura.codigoBanco;
}

// The credit date of a guaranteed-collection (caucionada) account: the occurrence date, else the
// batch's credit date, else the credit date the line has.
QDate creditoCaucionado(const LinhaRetorno &l, const LeituraRetorno &leitura) {
    if (l.DATA_MOVIMENTO.isValid()) return l.DATA_MOVIMENTO;
    const QDate lote = RecordReader::dateFromText(leitura.cabecalho.dataCredito).date();
    return lote.isValid() ? lote : l.DATA_CREDITO;
}

void segmentoT(const RecordReader &r, LeituraRetorno &leitura, const Member &m) {
    const double banco = bancoDaLeitura(m, leitura);
    const bool itau = !m.sicoob && banco == 341;
    LinhaRetorno l;
    l.LINHA = ++leitura.detalhes; // the titles of the file, counted
    l.SEU_NUMERO = r.text(kSeuNumero);
    if (m.sicoob || leitura.layout == 0)
        l.NOSSO_NUMERO = r.text(itau ? kNossoNumeroItau : kNossoNumero);
    else
        l.NOSSO_NUMERO = r.text(kNossoNumeroAlternativo);
    l.titulo.banco = banco;
    l.titulo.chave = r.number(kChaveTitulo);
    l.titulo.nossoNumero = l.NOSSO_NUMERO;
    l.conta.banco = banco;
    l.conta.chave = r.number(kChaveConta);
    l.conta.numeroConta = r.number(itau ? kNumeroContaItau : kNumeroConta);
    l.conta.identificacao = l.SEU_NUMERO;
    l.CODIGO_OCORRENCIA = r.number(kOcorrencia);
    l.liquidacao = Liquidacao::fixa(in(itau ? m.settlesAtTForItau : m.settlesAtT, l.CODIGO_OCORRENCIA));
    leitura.linhas.push_back(l);
    leitura.lote.linhaAberta = true;
}

// Segment U (and any other segment after T, such as an optional Y, read at the same positions).
void segmentoU(const RecordReader &r, LeituraRetorno &leitura, const Member &m) {
    if (!leitura.lote.linhaAberta || leitura.linhas.empty()) return; // no segment T before it
    LinhaRetorno &l = leitura.linhas.back();
    l.DATA_MOVIMENTO = r.date(kDataOcorrencia).date();
    l.VALOR_DESPESA = r.money(kOutrasDespesas);
    l.VALOR_PAGO = r.money(kValorPago);
    l.DATA_CREDITO = r.date(kDataCredito).date();
    l.DATA_CREDITO_CAUCIONADA = creditoCaucionado(l, leitura);
    l.MOTIVO_REJEICAO = QStringLiteral("");
    // A segment U only ever adds the settlement its occurrence stands for.
    if (in(m.settlesAtU, l.CODIGO_OCORRENCIA)) l.liquidacao = Liquidacao::fixa(true);
}

// The lines from `primeira` on may not be settled: the trailer that closes them counts otherwise.
void contagemDivergente(LeituraRetorno &leitura, std::size_t primeira, const QString &problema) {
    acrescentaProblemaDesde(leitura, primeira, problema);
}

void registro240(const RecordReader &r, LeituraRetorno &leitura, const Member &m) {
    const QString tipo = r.raw(kTipoRegistro);
    if (tipo != u"3") leitura.lote.linhaAberta = false;
    if (tipo == u"0") {
        CabecalhoRetorno &c = leitura.cabecalho;
        c.banco = r.text(kArquivoBanco);
        c.empresa = r.text(kArquivoConvenio);
        c.agencia = r.text(kArquivoAgencia);
        c.conta = r.text(kArquivoConta);
        c.nomeBanco = r.text(kArquivoNomeBanco);
        c.dataArquivo = r.date(kArquivoData).date();
    } else if (tipo == u"1") {
        leitura.cabecalho.dataCredito = r.text(kLoteDataCredito); // each batch its own
        leitura.lote.registroInicial = leitura.registros;
        leitura.lote.primeiraLinha = leitura.totalLinhas();
    } else if (tipo == u"3") {
        if (r.raw(kSegmento) == u"T")
            segmentoT(r, leitura, m);
        else
            segmentoU(r, leitura, m);
    } else if (tipo == u"5" && leitura.lote.registroInicial > 0) {
        // Banks count the batch's records with its header and trailer, as FEBRABAN says, or its
        // segments alone (Santander, Sicoob's remittances): any other count means records went missing
        // or were added.
        const int registros = leitura.registros - leitura.lote.registroInicial + 1;
        const double contados = r.number(kLoteRegistros);
        if (contados != registros && contados != registros - 2)
            contagemDivergente(leitura, leitura.lote.primeiraLinha,
                               QStringLiteral("O trailer do lote informa %1 registros; o lote tem %2.")
                                   .arg(r.text(kLoteRegistros))
                                   .arg(registros));
        leitura.lote.registroInicial = 0;
    } else if (tipo == u"9") {
        if (r.number(kArquivoRegistros) != leitura.registros)
            contagemDivergente(leitura, 0,
                               QStringLiteral("O trailer do arquivo informa %1 registros; o arquivo tem %2.")
                                   .arg(r.text(kArquivoRegistros))
                                   .arg(leitura.registros));
    }
}

// Sicoob's CNAB 400: one detail ("1") a line, the header ("02") giving the credit date.
void registro400(const RecordReader &r, LeituraRetorno &leitura) {
    if (r.raw(1, 2) == u"02") {
        CabecalhoRetorno &c = leitura.cabecalho;
        c.banco = r.text(kHeader400Banco);
        c.nomeBanco = r.text(kHeader400NomeBanco);
        c.empresa = r.text(kHeader400Empresa);
        c.dataArquivo = r.date(kHeader400DataCredito).date();
        c.dataCredito = r.text(kHeader400DataCredito);
        return;
    }
    if (r.raw(1, 1) != u"1") return;
    ++leitura.detalhes;
    LinhaRetorno l;
    l.SEU_NUMERO = r.text(kSeuNumero400);
    l.NOSSO_NUMERO = r.text(kNossoNumero400);
    l.titulo.banco = 756;
    l.titulo.chave = r.number(kChaveTitulo400);
    l.titulo.nossoNumero = l.NOSSO_NUMERO;
    l.conta.banco = 756;
    l.conta.chave = r.number(kChaveConta400);
    l.conta.numeroConta = r.number(kNumeroConta400);
    l.conta.identificacao = l.SEU_NUMERO;
    l.CODIGO_OCORRENCIA = r.number(kOcorrencia400);
    l.DATA_MOVIMENTO = r.date(kDataOcorrencia400).date();
    l.DATA_CREDITO = r.date(kDataCredito400).date();
    l.DATA_CREDITO_CAUCIONADA = creditoCaucionado(l, leitura);
    l.VALOR_DESPESA = r.money(kDespesa400);
    l.VALOR_PAGO = r.money(kValorPago400);
    l.MOTIVO_REJEICAO = QStringLiteral("");
    l.LINHA = r.number(kSequencial400);
    l.liquidacao = Liquidacao::pelaInstrucao(756);
    leitura.linhas.push_back(l);
}

ImporterLayout layoutOf(const Member &m) {
    ImporterLayout layout;
    layout.layouts = {0, 1};
    layout.recordWidth = 240;
    if (m.sicoob) {
        layout.bank = m.bank;
        layout.fileNameMessage = fileNameMessage(QStringLiteral("o Banco do Sicoob."));
        layout.headerBanks = {QStringLiteral("756")};
        layout.recordWidths = {{1, 400}};
    } else {
        layout.bancoDoRetorno = true;
    }
    layout.record = [&m](const RecordReader &r, LeituraRetorno &leitura) {
        if (m.sicoob && leitura.layout == 1)
            registro400(r, leitura);
        else
            registro240(r, leitura, m);
    };
    return layout;
}

} // namespace

const ImporterLayout *cnab240(QLatin1StringView exportName) {
    return memberLayout(kMembers, exportName, layoutOf);
}

} // namespace importers::layouts
