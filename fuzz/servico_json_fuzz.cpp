// The boleto web service's answers as the module reads them: the text through the escape
// replacement every answer goes through, parsed as the JSON object expected, and every member
// read as the consult reads it (its text without regard to case, an array or object where one is
// due, a number or a date in the service's forms). An answer the module cannot use is refused in
// its words; anything else is a finding.

#include "Fuzz.h"
#include "platform/Errors.h"
#include "platform/Values.h"
#include "webservice/ClientePlugBoleto.h"
#include "webservice/Membros.h"
#include "webservice/TFMXUtils.h"

#include <QDate>
#include <cmath>

namespace {

using namespace webservice;

// The members the consult reads from a boleto, a not-reconciled title and the answers around them.
const char *const kMembros[] = {"_dados",
                                "protocolo",
                                "titulos",
                                "titulosNaoConciliados",
                                "mensagem",
                                "idIntegracao",
                                "situacao",
                                "PagamentoRealizado",
                                "TituloNossoNumero",
                                "PagamentoData",
                                "PagamentoDataCredito",
                                "TituloDataEmissao",
                                "PagamentoValorPago",
                                "TituloMovimentos",
                                "codigo",
                                "data",
                                "taxa",
                                "Ocorrencias"};

void leValor(const QString &texto) {
    double numero = 0;
    if (platform::TryStrToFloat(texto.trimmed(), numero)) (void)platform::RoundCents(numero);
    (void)platform::StrToDateDef(texto.trimmed().section(u' ', 0, 0), QDate());
    (void)TFMXUtils::RemoveAcento(texto);
}

void percorre(const QJsonValue &valor, int profundidade) {
    (void)comoTexto(valor);
    if (profundidade > 32) return;
    if (valor.isArray()) {
        for (const QJsonValue &v : valor.toArray())
            percorre(v, profundidade + 1);
        return;
    }
    if (!valor.isObject()) return;
    const QJsonObject o = valor.toObject();
    for (const char *nome : kMembros) {
        const QString n = QString::fromLatin1(nome);
        try {
            leValor(texto(o, n.toLower()));
        } catch (const platform::Error &) {
        }
        try {
            (void)lista(o, n);
        } catch (const platform::Error &) {
        }
        try {
            (void)objeto(o, n);
        } catch (const platform::Error &) {
        }
    }
    for (auto it = o.begin(); it != o.end(); ++it) {
        (void)membro(o, it.key().toUpper());
        leValor(texto(o, it.key()));
        percorre(it.value(), profundidade + 1);
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv) {
    fuzz::inicia(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const QString texto = QString::fromUtf8(fuzz::bytes(data, size));
    (void)TFMXUtils::HexToString(texto.left(64));
    try {
        percorre(objetoDaResposta(TFMXUtils::ReplaceHexToString(texto), QStringLiteral("http://127.0.0.1")),
                 0);
    } catch (const platform::Error &) {
    }
    return 0;
}
