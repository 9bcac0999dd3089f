// The bank simulator: a Bradesco-layout remittance in, the return Bradesco would send out, read back
// at the positions the return importers read.

#include "SimuladorBanco.h"

#include "importers/Frame.h"
#include "importers/Importers.h"
#include "platform/Errors.h"
#include "remittance/Formatting.h"
#include "remittance/RecordWriter.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using remittance::Espacos;
using remittance::FormataCampo;
using remittance::RecordWriter;

namespace {

// Bradesco's check digit of the nosso número, worked out here on its own: módulo 11, weights 2 to 7
// from the right over carteira (2 digits) + number (11 digits); remainder 0 gives "0", 1 gives "P".
QChar digitoBradesco(const QString &carteira2, const QString &numero11) {
    const QString digits = carteira2 + numero11;
    int sum = 0, weight = 2;
    for (qsizetype i = digits.size() - 1; i >= 0; --i) {
        sum += digits.at(i).digitValue() * weight;
        weight = weight == 7 ? 2 : weight + 1;
    }
    const int r = sum % 11;
    return r == 0 ? u'0' : r == 1 ? u'P' : QChar(u'0' + (11 - r));
}

QString field(const QString &record, int pos, int len) {
    return record.mid(pos - 1, len);
}

QString N(qint64 v, int len) {
    return FormataCampo(QString::number(v), u'N', len, true);
}
QString A(const QString &v, int len) {
    return FormataCampo(v, u'A', len, true);
}

struct TituloRemessa {
    QString seuNumero, nossoNumero, documento, vencimento;
    qint64 valor;
    bool cnab444 = false;
    QString movimento = QStringLiteral("01"); // the instruction: entry, unless said
};

// Beneficiary identification: carteira 0009, agency 01467, account 0019669, digit 7.
const QString identificacao = QStringLiteral("00090146700196697");

QString headerRemessa(const QString &bancoEBanco18, const QString &sistema = QStringLiteral("MX")) {
    return RecordWriter()
        .add(1, 9, QStringLiteral("01REMESSA"))
        .add(10, 2, QStringLiteral("01"))
        .add(12, 15, A(QStringLiteral("COBRANCA"), 15))
        .add(27, 20, N(4540691, 20))
        .add(47, 30, A(QStringLiteral("EMPRESA DE TESTE LTDA"), 30))
        .add(77, 18, A(bancoEBanco18, 18))
        .add(95, 6, QStringLiteral("090524"))
        .add(101, 8, Espacos(8))
        .add(109, 2, sistema)
        .add(111, 7, N(42, 7))
        .add(118, 277, Espacos(277))
        .add(395, 6, N(1, 6))
        .finish(400);
}

QString detalheRemessa(const TituloRemessa &t, int seq) {
    RecordWriter w(t.cnab444 ? 444 : 400);
    w.add(1, 1, QStringLiteral("1"))
        .add(2, 19, QString(19, u'0'))
        .add(21, 17, identificacao)
        .add(38, 25, A(t.seuNumero, 25))
        .add(63, 3, QStringLiteral("000"))
        .add(66, 5, QStringLiteral("20250")) // a fine of 2.5 %
        .add(71, 12, t.nossoNumero)
        .add(83, 10, QString(10, u'0'))
        .add(93, 2, QStringLiteral("2N"))
        .add(95, 14, QStringLiteral("           2  "))
        .add(109, 2, t.movimento)
        .add(111, 10, A(t.documento, 10))
        .add(121, 6, t.vencimento)
        .add(127, 13, N(t.valor, 13))
        .add(140, 8, QStringLiteral("00000000"))
        .add(148, 3, QStringLiteral("01N"))
        .add(151, 6, QStringLiteral("090524"))
        .add(157, 17, QStringLiteral("00000000000000077")) // instructions and daily interest
        .add(174, 45, QString(45, u'0'))
        .add(219, 16, QStringLiteral("0212345678000195"))
        .add(235, 40, A(QStringLiteral("CLIENTE PAGADOR"), 40))
        .add(275, 40, A(QStringLiteral("RUA DAS FLORES 10   SAO PAULO    SP"), 40))
        .add(315, 12, Espacos(12))
        .add(327, 8, QStringLiteral("01001000"))
        .add(335, 60, Espacos(60))
        .add(395, 6, N(seq, 6));
    if (t.cnab444) w.add(401, 44, QString(44, u'0'));
    return w.finish(t.cnab444 ? 444 : 400);
}

// Four titles in the remittance's file order: a nosso número sent complete, one left for the bank
// to assign (twelve zeros), one sent with eleven digits and no check digit, and a CNAB 444 detail.
// A message record (type 2) and a guarantor record (type 7) sit between them.
const QList<TituloRemessa> titulos = {
    {QStringLiteral("0000000042000000000001001"),
     QStringLiteral("00000000303") + digitoBradesco("09", "00000000303"), QStringLiteral("NF1001/1"),
     QStringLiteral("250524"), 145000},
    {QStringLiteral("0000000042000000000001002"), QStringLiteral("000000000000"), QStringLiteral("NF1002/1"),
     QStringLiteral("310524"), 100},
    {QStringLiteral("0000000042000000000001003"), QStringLiteral("00000000123 "), QStringLiteral("NF1003/1"),
     QStringLiteral("150624"), 99999999},
    {QStringLiteral("0000000042000000000001004"),
     QStringLiteral("00000000777") + digitoBradesco("09", "00000000777"), QStringLiteral("NF1004/1"),
     QStringLiteral("010724"), 2550, true},
};

QString remessaBradesco() {
    QStringList r{headerRemessa(QStringLiteral("237BRADESCO"))};
    auto add = [&](const QString &rec) { r.append(rec); };
    add(detalheRemessa(titulos[0], 2));
    add(QStringLiteral("2") + QString(393, u' ') + N(3, 6)); // messages to print on the boleto
    add(detalheRemessa(titulos[1], 4));
    add(QStringLiteral("7") + A(QStringLiteral("AV PAULISTA 1000"), 75) + Espacos(290) + QString(16, u'0') +
        A(titulos[1].nossoNumero, 12) + N(5, 6));
    add(detalheRemessa(titulos[2], 6));
    add(detalheRemessa(titulos[3], 7));
    add(QStringLiteral("9") + Espacos(393) + N(8, 6));
    return r.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
}

void writeFile(const QString &path, const QByteArray &bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// The return's records without line ends, after checking every one is 400 characters ending CR LF.
QStringList returnRecords(const QString &path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    const QByteArray bytes = f.readAll();
    EXPECT_TRUE(bytes.endsWith("\r\n"));
    EXPECT_EQ(bytes.count("\n"), bytes.count("\r\n")) << "every line ends CR LF";
    QStringList records = QString::fromLatin1(bytes).split(QStringLiteral("\r\n"));
    records.removeLast();
    for (const QString &r : records)
        EXPECT_EQ(r.size(), 400) << r.left(20).toStdString();
    return records;
}

class SimuladorBanco : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString remessa = dir.filePath(QStringLiteral("CB090501.REM"));
    QString retorno = dir.filePath(QStringLiteral("CB100501.RET"));
    void SetUp() override { writeFile(remessa, remessaBradesco().toLatin1()); }
};

} // namespace

TEST_F(SimuladorBanco, confirmsEveryTitleAndSettlesTheFirstHalfAtTheReturnPositions) {
    const QDate friday(2024, 5, 10);
    const host::SimulacaoResultado res = host::simularBanco(remessa, retorno, 50, friday);
    EXPECT_EQ(res.titulos, 4);
    EXPECT_EQ(res.confirmados, 4);
    EXPECT_EQ(res.liquidados, 2);
    EXPECT_EQ(res.arquivo, retorno);

    const QStringList rec = returnRecords(retorno);
    ASSERT_EQ(rec.size(), 1 + 4 + 2 + 1);
    for (int i = 0; i < rec.size(); ++i)
        EXPECT_EQ(field(rec[i], 395, 6), N(i + 1, 6)) << "record sequence of record " << i + 1;

    const QString &h = rec.first();
    EXPECT_EQ(field(h, 1, 26), QStringLiteral("02RETORNO01COBRANCA       "));
    EXPECT_EQ(field(h, 27, 20), N(4540691, 20));
    EXPECT_EQ(field(h, 47, 30), A(QStringLiteral("EMPRESA DE TESTE LTDA"), 30));
    EXPECT_EQ(field(h, 77, 18), A(QStringLiteral("237BRADESCO"), 18));
    EXPECT_EQ(field(h, 95, 6), QStringLiteral("100524"));
    EXPECT_EQ(field(h, 380, 6), QStringLiteral("130524")) << "credit on Monday after a Friday";

    // The nosso número each title is registered under: as sent when complete; with the digit the
    // bank computes otherwise; a number of the bank's own for the title that came without one.
    const QString assigned = field(rec[2], 71, 12);
    EXPECT_NE(assigned, QString(12, u'0'));
    EXPECT_EQ(assigned.at(11), digitoBradesco("09", assigned.left(11)));
    const QStringList nossos = {titulos[0].nossoNumero, assigned,
                                QStringLiteral("00000000123") + digitoBradesco("09", "00000000123"),
                                titulos[3].nossoNumero};
    EXPECT_EQ(nossos.count(assigned), 1) << "the bank's number is not one sent for another title";

    for (int i = 0; i < 6; ++i) {
        const QString &d = rec[1 + i];
        const bool liquidacao = i >= 4;
        const TituloRemessa &t = titulos[liquidacao ? i - 4 : i];
        SCOPED_TRACE(d.left(110).toStdString());
        EXPECT_EQ(field(d, 1, 1), QStringLiteral("1"));
        EXPECT_EQ(field(d, 21, 17), identificacao);
        EXPECT_EQ(field(d, 38, 25), t.seuNumero);
        EXPECT_EQ(field(d, 71, 12), nossos[liquidacao ? i - 4 : i]);
        EXPECT_EQ(field(d, 108, 1), QStringLiteral("9")) << "carteira";
        EXPECT_EQ(field(d, 109, 2), liquidacao ? QStringLiteral("06") : QStringLiteral("02"));
        EXPECT_EQ(field(d, 111, 6), QStringLiteral("100524"));
        EXPECT_EQ(field(d, 117, 10), A(t.documento, 10));
        EXPECT_EQ(field(d, 147, 6), t.vencimento);
        EXPECT_EQ(field(d, 153, 13), N(t.valor, 13));
        EXPECT_EQ(field(d, 176, 13), N(liquidacao ? 160 : 0, 13)) << "fee";
        EXPECT_EQ(field(d, 189, 13), N(0, 13));
        EXPECT_EQ(field(d, 254, 13), N(liquidacao ? t.valor : 0, 13)) << "amount paid";
        EXPECT_EQ(field(d, 267, 13), N(0, 13)) << "interest";
        EXPECT_EQ(field(d, 296, 6), liquidacao ? QStringLiteral("130524") : Espacos(6)) << "credit date";
        EXPECT_EQ(field(d, 319, 20), A(QStringLiteral("00"), 20)) << "reasons";
    }

    const QString &tr = rec.last();
    EXPECT_EQ(field(tr, 1, 7), QStringLiteral("9201237"));
    EXPECT_EQ(field(tr, 18, 8), N(2, 8)) << "titles left in collection";
    EXPECT_EQ(field(tr, 26, 14), N(99999999 + 2550, 14));
    EXPECT_EQ(field(tr, 58, 5), N(4, 5));
    EXPECT_EQ(field(tr, 63, 12), N(145000 + 100 + 99999999 + 2550, 12));
    EXPECT_EQ(field(tr, 87, 5), N(2, 5));
    EXPECT_EQ(field(tr, 92, 12), N(145000 + 100, 12));
}

TEST_F(SimuladorBanco, settlesAPercentageRoundedDownAndCreditsOnTheNextBusinessDay) {
    struct Case {
        double percentual;
        int liquidados;
        QDate ocorrencia;
        const char *credito;
    };
    const Case cases[] = {
        {0, 0, QDate(2024, 5, 10), "130524"},     {49.9, 1, QDate(2024, 5, 11), "130524"},
        {74.99, 2, QDate(2024, 5, 12), "130524"}, {75, 3, QDate(2024, 5, 13), "140524"},
        {100, 4, QDate(2024, 12, 31), "010125"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.percentual);
        EXPECT_EQ(host::simularBanco(remessa, retorno, c.percentual, c.ocorrencia).liquidados, c.liquidados);
        const QStringList rec = returnRecords(retorno);
        ASSERT_EQ(rec.size(), 1 + 4 + c.liquidados + 1);
        EXPECT_EQ(field(rec.first(), 380, 6), QLatin1StringView(c.credito));
        if (c.liquidados > 0) {
            EXPECT_EQ(field(rec[5], 109, 2), QStringLiteral("06"));
            EXPECT_EQ(field(rec[5], 296, 6), QLatin1StringView(c.credito));
        }
    }
}

TEST_F(SimuladorBanco, refusesWhatIsNotABradescoRemittanceAndWritesNothing) {
    const QString bradesco = remessaBradesco();
    struct Case {
        const char *name;
        QByteArray bytes;
        double percentual = 50;
    };
    const QList<Case> cases = {
        {"empty file", QByteArray()},
        {"only blank lines", QByteArray("\r\n\r\n")},
        {"a remittance of a layout no simulated bank answers",
         (headerRemessa(QStringLiteral("999BANCO NENHUM"), QStringLiteral("00")) + QStringLiteral("\r\n"))
             .toLatin1()},
        {"a return file", (QStringLiteral("02RETORNO") + bradesco.mid(9)).toLatin1()},
        {"a detail cut short", bradesco.left(400 + 2 + 200).toLatin1()},
        {"percentage above 100", bradesco.toLatin1(), 100.5},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString in = dir.filePath(QStringLiteral("in.rem")),
                      out = dir.filePath(QStringLiteral("out.ret"));
        writeFile(in, c.bytes);
        try {
            host::simularBanco(in, out, c.percentual, QDate(2024, 5, 10));
            ADD_FAILURE() << "accepted";
        } catch (const platform::Error &e) {
            EXPECT_FALSE(e.message().isEmpty());
        }
        EXPECT_FALSE(QFile::exists(out));
    }
    EXPECT_THROW(host::simularBanco(dir.filePath(QStringLiteral("missing.rem")), retorno, 50),
                 platform::Error);

    // A file name that looks like a placeholder is named as it is.
    const QString estranho = dir.filePath(QStringLiteral("remessa%1%2.rem"));
    writeFile(estranho, cases[2].bytes);
    try {
        host::simularBanco(estranho, retorno, 50, QDate(2024, 5, 10));
        ADD_FAILURE() << "accepted";
    } catch (const platform::Error &e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("remessa%1%2.rem"))) << e.message().toStdString();
        EXPECT_TRUE(e.message().contains(QStringLiteral("400 caracteres"))) << e.message().toStdString();
    }
}

// A remittance sends a title's entry and, in details of their own, other instructions on it. The bank
// confirms each instruction with its own occurrence, registers and settles each title once, and
// leaves an instruction it does not know unanswered.
TEST_F(SimuladorBanco, answersEachInstructionWithItsConfirmationAndSettlesEachTitleOnce) {
    auto com = [](TituloRemessa t, const char *movimento) {
        t.movimento = QString::fromLatin1(movimento);
        return t;
    };
    const QList<TituloRemessa> detalhes = {
        titulos[0],
        com(titulos[0], "06"), // entry, new due date
        titulos[1],
        com(titulos[1], "04"), // entry (the bank numbers it), rebate
        titulos[2],
        titulos[2],            // the same entry twice
        com(titulos[2], "31"), // an instruction the bank does not know
        com(titulos[3], "02"), // write-off of a title registered before
    };
    QStringList r{headerRemessa(QStringLiteral("237BRADESCO"))};
    for (const TituloRemessa &t : detalhes)
        r.append(detalheRemessa(t, int(r.size()) + 1));
    r.append(QStringLiteral("9") + Espacos(393) + N(r.size() + 1, 6));
    writeFile(remessa, (r.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toLatin1());

    const host::SimulacaoResultado res = host::simularBanco(remessa, retorno, 100, QDate(2024, 5, 10));
    EXPECT_EQ(res.titulos, 3);
    EXPECT_EQ(res.confirmados, 3);
    EXPECT_EQ(res.liquidados, 3);
    const QStringList rec = returnRecords(retorno);
    QStringList ocorrencias, seus;
    for (int i = 1; i + 1 < rec.size(); ++i) {
        ocorrencias << field(rec[i], 109, 2);
        seus << field(rec[i], 38, 25).right(4);
    }
    EXPECT_EQ(ocorrencias.join(u' '), QStringLiteral("02 14 02 12 02 09 06 06 06"));
    EXPECT_EQ(seus.join(u' '), QStringLiteral("1001 1001 1002 1002 1003 1004 1001 1002 1003"));
    // Every record of a title carries the number the title was registered under.
    EXPECT_EQ(field(rec[1], 71, 12), field(rec[2], 71, 12));
    EXPECT_EQ(field(rec[3], 71, 12), field(rec[4], 71, 12));
    EXPECT_EQ(field(rec[3], 71, 12), field(rec[8], 71, 12));
    EXPECT_EQ(field(rec.last(), 58, 5), N(3, 5)) << "entries confirmed";
    EXPECT_EQ(field(rec.last(), 87, 5), N(3, 5)) << "titles settled";
}

// Sifra/Opinião's remittance is Bradesco's with no beneficiary at 21-37, the payer's phone at 38-62
// and the participant's control number at 352-376; its importer reads the title's bank number at
// 127-141, the company at 18-28 and the header's credit date at 126-131. The bank answers in that
// layout only for that importer.
TEST_F(SimuladorBanco, answersSifraOpiniaoWhereItsImporterFindsTheTitleAndTheAccount) {
    const QString sifra = QStringLiteral("ex_importa_retorno_cobranca_sifra_opiniao");
    QStringList r{headerRemessa(QStringLiteral("237BRADESCO"))};
    for (int i = 0; i < 3; ++i) {
        QString d = detalheRemessa(titulos[i], i + 2);
        d.replace(20, 17, QString(17, u'0'));
        // A phone with a digit at 48: read as a title key, it would name title 4.
        d.replace(37, 25, A(QStringLiteral("34 32891564"), 25));
        d.replace(351, 25, titulos[i].seuNumero);
        r.append(d);
    }
    r.append(QStringLiteral("9") + Espacos(393) + N(5, 6));
    writeFile(remessa, (r.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toLatin1());

    const QDate friday(2024, 5, 10);
    const host::SimulacaoResultado res = host::simularBanco(remessa, retorno, 100, friday, sifra);
    EXPECT_EQ(res.liquidados, 3);
    const QStringList rec = returnRecords(retorno);
    ASSERT_EQ(rec.size(), 1 + 3 + 3 + 1);
    const importers::LeituraRetorno lidas = importers::readRecords(*importers::findLayout(sifra), rec);
    EXPECT_EQ(lidas.cabecalho.dataCredito, QStringLiteral("130524"));
    ASSERT_EQ(lidas.linhas.size(), 6u);
    // The numbers the titles are registered under, without their check digit: as sent, the bank's
    // own for the title sent without one, and the one sent without its digit.
    const QStringList numeros = {QStringLiteral("000000000000303"),
                                 QStringLiteral("0000") + field(rec[2], 71, 11),
                                 QStringLiteral("000000000000123")};
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        const importers::LinhaRetorno &l = lidas.linhas[std::size_t(i)];
        EXPECT_EQ(l.CODIGO_OCORRENCIA, i < 3 ? 2 : 6);
        EXPECT_EQ(l.NOSSO_NUMERO, numeros[i % 3]);
        EXPECT_EQ(l.titulo.nossoNumero, numeros[i % 3]);
        EXPECT_EQ(l.titulo.chave, 0) << "no key taken from the payer's phone";
        EXPECT_EQ(l.conta.chave, 0);
        EXPECT_EQ(l.conta.identificacao, QStringLiteral("00004540691")) << "the company's code at the bank";
        EXPECT_EQ(l.VALOR_PAGO, i < 3 ? 0 : titulos[i % 3].valor / 100.0);
    }

    // Without the importer, the same remittance gets Bradesco's own return, which differs from the
    // one above only in those fields.
    host::simularBanco(remessa, retorno, 100, friday);
    const QStringList bradesco = returnRecords(retorno);
    ASSERT_EQ(bradesco.size(), rec.size());
    EXPECT_EQ(field(bradesco[1], 38, 25), A(QStringLiteral("34 32891564"), 25));
    EXPECT_EQ(field(bradesco[1], 127, 20), N(303, 19) + digitoBradesco("09", "00000000303"));
    auto semOsCampos = [](QString registro, std::initializer_list<std::pair<int, int>> campos) {
        for (const auto &[pos, len] : campos)
            registro.replace(pos - 1, len, QString(len, u'#'));
        return registro;
    };
    EXPECT_EQ(semOsCampos(bradesco[0], {{126, 6}}), semOsCampos(rec[0], {{126, 6}}));
    for (int i = 1; i <= 6; ++i)
        EXPECT_EQ(semOsCampos(bradesco[i], {{18, 11}, {38, 25}, {127, 15}}),
                  semOsCampos(rec[i], {{18, 11}, {38, 25}, {127, 15}}))
            << "record " << i + 1;
}

// Real Bradesco remittances written by other public CNAB projects, read at run time when present.
TEST_F(SimuladorBanco, answersRealBradescoRemittancesOfOtherProjects) {
    QString root = qEnvironmentVariable("COBRANCA_PEER_FIXTURES");
    if (root.isEmpty()) root = QStringLiteral(COBRANCA_SOURCE_DIR "/../shared/fixtures/peers");
    int found = 0;
    for (const char *rel : {"brcobranca/remessa/remessa-bradesco-cnab400.rem",
                            "OCA-l10n-brazil/teste_remessa_bradesco400.REM"}) {
        const QString path = root + u'/' + QLatin1StringView(rel);
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly)) continue;
        ++found;
        SCOPED_TRACE(rel);
        QStringList details;
        for (const QByteArray &line : f.readAll().split('\n'))
            if (line.startsWith('1')) details.append(QString::fromLatin1(line.trimmed()));

        const host::SimulacaoResultado res = host::simularBanco(path, retorno, 100, QDate(2024, 5, 10));
        EXPECT_EQ(res.titulos, details.size());
        const QStringList rec = returnRecords(retorno);
        ASSERT_EQ(rec.size(), 2 + 2 * details.size());
        for (int i = 0; i < details.size(); ++i) {
            EXPECT_EQ(field(rec[1 + i], 109, 2), QStringLiteral("02"));
            EXPECT_EQ(field(rec[1 + i], 38, 25), field(details[i].leftJustified(400), 38, 25));
            EXPECT_EQ(field(rec[1 + i], 153, 13), field(details[i], 127, 13));
        }
    }
    if (found == 0) GTEST_SKIP() << "no peer fixtures under " << root.toStdString();
}
