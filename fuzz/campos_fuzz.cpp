// The fields of a record, both ways: every conversion of the record reader over the input's first
// records (texts, numbers, amounts, dates, at positions the input chooses), and the formatting
// routines and the record writer over the input as a field's value. A value that does not fit is
// refused in the module's words; whatever is written keeps its field's width, digits where digits
// are due, and no control character.

#include "Fuzz.h"
#include "importers/RecordReader.h"
#include "remittance/Formatting.h"
#include "remittance/RecordWriter.h"
#include "remittance/layouts/Notation.h"

namespace {

using fuzz::require;

// Twelve fields of the record, their positions and lengths taken from the input itself, so the
// fuzzer steers them to the edges (past the record's end, across it).
void leCampos(const QString &registro, const QByteArray &posicoes) {
    const importers::RecordReader r(registro);
    for (qsizetype i = 0; i + 1 < posicoes.size() && i < 24; i += 2) {
        const int pos = 1 + uchar(posicoes[i]) * 2; // 1 to 511
        const int len = 1 + uchar(posicoes[i + 1]) % 24;
        (void)r.raw(pos, len);
        (void)r.text(pos, len);
        (void)r.number(pos, len);
        (void)r.money(pos, len);
        (void)r.date6(pos);
        (void)r.date8(pos);
    }
    (void)importers::RecordReader::numberFromText(registro.left(40));
    (void)importers::RecordReader::moneyFromText(registro.left(40));
    (void)importers::RecordReader::dateFromText(registro.left(8));
}

// The value written into a field of n characters (n from the input: 1, 2, 8, 13 or 40).
void gravaCampos(const QString &valor, int n) {
    using namespace remittance;
    {
        try {
            const QString numero = CampoNumerico(valor, n);
            require(numero.size() == n);
            for (QChar c : numero)
                require(c >= u'0' && c <= u'9');
        } catch (const CampoNumericoInvalido &) {
        }
        try {
            require(ZerosNumerico(valor, n).size() == n);
        } catch (const CampoNumericoInvalido &) {
        }
        const QString nome = layouts::notation::U(valor, n);
        require(nome.size() == n);
        require(FormataCampo(valor, u'A', n, true).size() <= n);
        (void)CompletaBrancos(valor, n);
        (void)RemoveAcentos(valor);
        (void)SomenteNumeros(valor);
        QStringList pedacos;
        SeparaTexto(u';', valor, pedacos);

        RecordWriter w(n + 2);
        w.add(1, 1, QStringLiteral("1")).add(2, n, nome).add(n + 2, 1, QStringLiteral("9"));
        const QString registro = w.finish(n + 2);
        for (QChar c : registro)
            require(c.unicode() >= 0x20 && c.unicode() != 0x7F);
    }
    (void)ArredondaCasas(valor.size() % 20, valor.toDouble());
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv) {
    fuzz::inicia(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const QByteArray bytes = fuzz::bytes(data, size);
    for (const QString &registro : fuzz::records(bytes).mid(0, 4))
        leCampos(registro, bytes.left(24));
    static const int larguras[] = {1, 2, 8, 13, 40};
    const int n = larguras[size % 5];
    gravaCampos(platform::BankFileCodec::configured().decode(bytes.left(200)), n);
    gravaCampos(QString::fromUtf8(bytes.left(200)), n);
    return 0;
}
