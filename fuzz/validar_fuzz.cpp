// `validar` over any file: the structure every CNAB file has, and the field maps of a CNAB 400
// and a CNAB 240 layout as a record writer recorded them (fixed texts, digits, a Bradesco nosso
// número), so the checks of a generator's map are reached without a database. Every file ends in
// a list of problems and warnings a person can read; anything else is a finding.

#include "Fuzz.h"
#include "remittance/RecordWriter.h"
#include "remittance/Validacao.h"

namespace {

using remittance::TipoCampo;

QString brancos(int n) {
    return QString(n, u' ');
}

remittance::MapaDoLayout mapa400() {
    remittance::GravacaoDeRegistros gravacao;
    remittance::RecordWriter h(400);
    h.add(1, 1, QStringLiteral("0"), "tipo", TipoCampo::Fixo)
        .add(2, 8, QStringLiteral("1REMESSA"), "literal", TipoCampo::Fixo)
        .add(10, 67, brancos(67))
        .add(77, 3, QStringLiteral("237"), "banco", TipoCampo::Livre)
        .add(80, 315, brancos(315))
        .add(395, 6, QStringLiteral("000001"), "sequencial", TipoCampo::Livre);
    h.finish(400);
    remittance::RecordWriter d(400);
    d.add(1, 1, QStringLiteral("1"), "tipo", TipoCampo::Fixo)
        .add(2, 21, brancos(21))
        .add(23, 2, QStringLiteral("09"), "carteira", TipoCampo::Livre)
        .add(25, 46, brancos(46))
        .add(71, 12, QStringLiteral("000000000019"), "nosso número", TipoCampo::NossoNumeroBradesco)
        .add(83, 44, brancos(44))
        .add(127, 13, QStringLiteral("0000000012345"), "valor", TipoCampo::Livre)
        .add(140, 255, brancos(255))
        .add(395, 6, QStringLiteral("000002"), "sequencial", TipoCampo::Livre);
    d.finish(400);
    remittance::RecordWriter t(400);
    t.add(1, 1, QStringLiteral("9"), "tipo", TipoCampo::Fixo)
        .add(2, 393, brancos(393))
        .add(395, 6, QStringLiteral("000003"), "sequencial", TipoCampo::Livre);
    t.finish(400);
    return remittance::MapaDoLayout::daGravacao(gravacao.registros());
}

remittance::MapaDoLayout mapa240() {
    remittance::GravacaoDeRegistros gravacao;
    const auto registro = [](const char *lote, const char *tipo, const QString &resto) {
        remittance::RecordWriter w(240);
        w.add(1, 3, QStringLiteral("237"), "banco", TipoCampo::Livre)
            .add(4, 4, QString::fromLatin1(lote), "lote", TipoCampo::Livre)
            .add(8, 1, QString::fromLatin1(tipo), "tipo", TipoCampo::Fixo)
            .add(9, 232, resto);
        w.finish(240);
    };
    registro("0000", "0", brancos(232));
    registro("0001", "1", brancos(232));
    registro("0001", "3", QStringLiteral("00001 P") + brancos(225));
    registro("0001", "5", QStringLiteral("000003") + brancos(226));
    registro("9999", "9", QStringLiteral("000001000005") + brancos(220));
    return remittance::MapaDoLayout::daGravacao(gravacao.registros());
}

void confere(const remittance::Conferencia &c) {
    for (const remittance::Problema &p : c.problemas) {
        fuzz::require(p.registro >= 0);
        fuzz::require(!p.texto().isEmpty());
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv) {
    fuzz::inicia(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    static const remittance::MapaDoLayout cnab400 = mapa400(), cnab240 = mapa240();
    const QByteArray bytes = fuzz::bytes(data, size);
    confere(remittance::validaArquivo(bytes));
    confere(remittance::validaArquivo(bytes, &cnab400));
    confere(remittance::validaArquivo(bytes, &cnab240));
    return 0;
}
