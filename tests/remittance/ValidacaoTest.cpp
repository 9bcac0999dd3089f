// What the file check tolerates in a file that travelled (line ends, trailing blanks trimmed, a
// byte-order mark) and what stays a fault (a record cut in its data, a record too long, a file that
// is not CNAB), on small files built here.

#include "remittance/Validacao.h"

#include <QStringList>
#include <gtest/gtest.h>

using remittance::MapaDoLayout;

namespace {

// A record of `largura` positions: `inicio`, blanks, and (CNAB 400) the sequence number.
QString registro400(const QString &inicio, int sequencia) {
    // The start is padded with blanks to 394 positions and the sequence is zero-filled to 6
    // digits, so each record is 400 long; for example, sequence 2 ends the record in "000002".
    // QString::leftJustified does not truncate by default, so a start longer than 394 would make
    // the record longer than 400.
    return inicio.leftJustified(394, u' ') + QStringLiteral("%1").arg(sequencia, 6, 10, QChar(u'0'));
}

// A header starting with "0", one detail starting with "1" and a trailer "9", numbered 1 to 3.
// Every case copies this list and changes only what it tests.
QStringList cnab400() {
    return {registro400(QStringLiteral("01REMESSA01COBRANCA"), 1),
            registro400(QStringLiteral("102112223330001810000000150000JOAO DA SILVA"), 2),
            registro400(QStringLiteral("9"), 3)};
}

// File header, batch header, segments P and Q, batch trailer, file trailer; every record ends in
// blanks, as most CNAB 240 segments do.
QStringList cnab240() {
    // Every record is padded with blanks to 240. The P segment is first filled with '0' up to 230,
    // so positions 231-240 are its only blanks.
    const auto r = [](const QString &inicio) { return inicio.leftJustified(240, u' '); };
    return {r(QStringLiteral("00100000         211222333000181")),
            r(QStringLiteral("00100011R0100030 211222333000181")),
            r(QStringLiteral("0010001300001P 01").leftJustified(230, u'0')),
            r(QStringLiteral("0010001300002Q 01JOAO DA SILVA")),
            r(QStringLiteral("00100015         000004")),
            r(QStringLiteral("00199999         000001000006"))};
}

// Trimming leaves every one of the six CNAB 240 records shorter than 240. The P segment stops at
// 230 because its zeros are not blanks.
QStringList aparados(QStringList registros) {
    for (QString &r : registros)
        while (r.endsWith(u' '))
            r.chop(1);
    return registros;
}

// The separator is also appended after the last record, so every record, the last one included,
// ends in `fim`. Latin-1 gives one byte per character.
QByteArray arquivo(const QStringList &registros, const char *fim = "\r\n") {
    return registros.join(QString::fromLatin1(fim)).toLatin1() + fim;
}

// The CNAB 240 map a generator would record: digits in the P segment up to 230, free text in Q.
MapaDoLayout mapa240() {
    // Only the P and Q segments carry fields. P's numeric field covers positions 221-230, exactly
    // the zeros padded in by cnab240(). Q's free text covers 18-240, so a Q cut in its blanks
    // still ends inside free text.
    MapaDoLayout mapa;
    mapa.largura = 240;
    for (const char *tipo : {"0", "1", "5", "9"})
        mapa.porTipo[QString::fromLatin1(tipo)];
    MapaDoLayout::Campo digitos;
    digitos.posicao = 221;
    digitos.tamanho = 10;
    digitos.numerico = true;
    mapa.porTipo[QStringLiteral("3P")].push_back(digitos);
    MapaDoLayout::Campo livre;
    livre.posicao = 18;
    livre.tamanho = 223;
    mapa.porTipo[QStringLiteral("3Q")].push_back(livre);
    return mapa;
}

} // namespace

TEST(Validacao, travelQuirksAreWarningsAndCutOrForeignRecordsStayFaults) {
    QStringList cortado400 = cnab400();
    // Removing the last 6 characters drops the sequence number and leaves 394 positions.
    cortado400[1].chop(6);
    QStringList longo400 = cnab400();
    // Inserting two characters inside the record makes it 402 long, and nothing else is wrong with
    // it.
    longo400[1].insert(100, QStringLiteral("00"));
    QStringList trailerCortado = cnab240();
    // Truncating at 23 keeps "00199999" and the blanks up to "000001". The record count at
    // positions 24-29 is lost, and this is the only record shorter than 240.
    trailerCortado[5].truncate(23);
    QStringList pCortado = aparados(cnab240());
    // The five other records lose only blanks, but P is cut at 200, which is inside the numeric
    // field at 221-230.
    pCortado[2].truncate(200);
    const QString acentuado = QStringLiteral("102112223330001810000000150000JOÃO DA SILVA");
    QStringList utf8 = cnab400();
    utf8[1] = registro400(acentuado, 2);
    // The first record ends in CR LF, the second in LF only, and the last has no terminator. That
    // gives one LF-only record out of three, plus the missing-terminator warning.
    const QByteArray lfMisto =
        cnab400()[0].toLatin1() + "\r\n" + cnab400()[1].toLatin1() + "\n" + cnab400()[2].toLatin1();
    const MapaDoLayout mapa = mapa240();

    const QString lf = QStringLiteral("%1 de %2 registros terminam só em LF; esperado: CR LF");
    const QString brancos = QStringLiteral(
        "%1 registros mais curtos que 240 posições só pelos brancos finais; completados com brancos");
    // Warnings and problems are compared as whole ordered lists, so a case passes only if no extra
    // or missing message appears.
    const struct {
        const char *caso;
        QByteArray conteudo;
        const MapaDoLayout *mapa;
        QStringList avisos, problemas;
    } casos[] = {
        {"CNAB 400 as written", arquivo(cnab400()), nullptr, {}, {}},
        {"LF line ends", arquivo(cnab400(), "\n"), nullptr, {lf.arg(3).arg(3)}, {}},
        {"mixed line ends, the last record without one",
         lfMisto,
         nullptr,
         {lf.arg(1).arg(3), QStringLiteral("o último registro não termina em CR LF")},
         {}},
        {"a UTF-8 byte-order mark: an accented letter is one position",
         "\xEF\xBB\xBF" + utf8.join(QStringLiteral("\r\n")).toUtf8() + "\r\n",
         nullptr,
         {QStringLiteral("marca UTF-8 (BOM) no início do arquivo; lido como UTF-8")},
         {}},
        {"CNAB 240 with its trailing blanks trimmed",
         arquivo(aparados(cnab240())),
         nullptr,
         {brancos.arg(6)},
         {}},
        {"CNAB 240 trimmed, the map has nothing but blanks past the ends",
         arquivo(aparados(cnab240())),
         &mapa,
         {brancos.arg(6)},
         {}},
        {"CNAB 240 segment cut where the map has digits",
         arquivo(pCortado),
         &mapa,
         {brancos.arg(5)},
         {QStringLiteral("registro 3 (largura do registro): \"200\"; esperado: 240 posições")}},
        {"CNAB 240 trailer cut inside its counts",
         arquivo(trailerCortado),
         nullptr,
         {brancos.arg(1)},
         {QStringLiteral(
             "registro 6, posições 24-29 (quantidade de registros): \"      \"; esperado: 000006")}},
        {"CNAB 400 record cut before its sequence number",
         arquivo(cortado400),
         nullptr,
         {},
         {QStringLiteral("registro 2 (largura do registro): \"394\"; esperado: 400 posições")}},
        {"CNAB 400 record too long: told by its width alone",
         arquivo(longo400),
         nullptr,
         {},
         {QStringLiteral("registro 2 (largura do registro): \"402\"; esperado: 400 posições")}},
        {"not a CNAB file",
         "DCB001075083000049020150714161515000002\r\n",
         nullptr,
         {},
         {QStringLiteral(
             "registro 1 (header do arquivo): \"DCB00107508300004902\"; esperado: header CNAB 240 "
             "(00000 nas posições 4-8) ou CNAB 400/444 (0 na posição 1); o arquivo não é de um "
             "layout do módulo")}},
        {"UTF-16",
         QByteArray("\xFF\xFE") + QStringLiteral("01REMESSA").toUtf8(),
         nullptr,
         {},
         {QStringLiteral("registro 1 (codificação): \"UTF-16\"; esperado: um byte por caractere")}},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.caso);
        // A null map means the file is checked without a field map.
        const remittance::Conferencia r = remittance::validaArquivo(c.conteudo, c.mapa);
        QStringList problemas;
        // Problems are compared through their rendered texto(), while the warnings are already
        // plain strings.
        for (const remittance::Problema &p : r.problemas)
            problemas << p.texto();
        EXPECT_EQ(problemas, c.problemas);
        EXPECT_EQ(r.avisos, c.avisos);
    }
}
