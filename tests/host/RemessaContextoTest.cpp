// The remittance context the host builds from its database: which instructions go to the bank,
// and the columns the layouts copy into their fixed-width fields.

#include "RemessaContexto.h"

#include "erp/DemoData.h"
#include "erp/NossoNumero.h"
#include "erp/Routines.h"
#include "platform/Errors.h"
#include "platform/Query.h"
#include "platform/Values.h"
#include "remittance/ColunasLidas.h"
#include "remittance/ContextoRemessa.h"
#include "remittance/Generators.h"
#include "support/TestDatabase.h"

#include <QDate>
#include <QFile>
#include <QTemporaryDir>
#include <cmath>
#include <gtest/gtest.h>
#include <vector>

namespace {

using platform::Query;

QString zeros(qint64 value, int width) {
    return QString::number(value).rightJustified(width, u'0');
}

// Fixture that loads the demo data and picks a Bradesco remittance. It commits the demo data in
// its own transaction, then stores the keys of the first remittance whose account uses the
// Bradesco generator with TIPO_REMESSA 'SM'.
class RemessaContexto : public testsupport::DatabaseTest {
protected:
    void SetUp() override {
        DatabaseTest::SetUp();
        // When the base fixture has skipped the test there is no connection to load into, so
        // nothing else may run.
        if (IsSkipped()) return;
        // The load is committed before the lookup below, so the query and every later connection
        // see the demo rows.
        platform::Transaction transaction(connection());
        erp::loadDemoData(connection());
        transaction.commit();
        // The query has no ORDER BY, so if several remittances match, the row taken is whichever
        // the database returns first.
        Query q(connection(),
                QStringLiteral("SELECT r.SEQUENCIAL_REMESSA, r.SEQUENCIAL_CONTA_CORRENTE "
                               "FROM ORBIS_FIN.REMESSA r JOIN ORBIS_FIN.CONTA_CORRENTE cc "
                               "ON cc.SEQUENCIAL_CONTA_CORRENTE = r.SEQUENCIAL_CONTA_CORRENTE "
                               "WHERE cc.GERADOR_REMESSA = :gerador AND cc.TIPO_REMESSA = 'SM'"));
        q.ParamByName(QStringLiteral("gerador"))
            .setAsString(QStringLiteral("ex_gera_remessa_cobranca_bradesco"));
        q.Open();
        // An assertion in SetUp ends the test, so every test may rely on remessa and conta being
        // set.
        ASSERT_FALSE(q.IsEmpty());
        remessa = q.Fields(0).AsFloat();
        conta = q.Fields(1).AsFloat();
    }

    // Binds the list positionally to parameters named p0, p1 and so on. The SQL must use :p0, :p1
    // in the same order as the list, or a value lands in the wrong column.
    void exec(const QString &sql, const QVariantList &values) {
        Query q(connection(), sql);
        for (int i = 0; i < values.size(); ++i)
            q.ParamByName(QStringLiteral("p%1").arg(i)).setValue(values[i]);
        q.ExecSQL();
    }

    // Inserts one instruction dated 2030-05-06 under a fresh key from the instruction sequence and
    // returns that key. Callers compare later rows against the key. A null complemento is stored
    // as SQL NULL, and situacao defaults to "A".
    double addInstruction(double remessaKey, double titulo, int codigo, const QString &complemento,
                          const QString &situacao = QStringLiteral("A")) {
        const double key = connection().nextValue(QStringLiteral("ORBIS_FIN.SQ_INSTRUCAO_TITULO"));
        // A null QString becomes an empty QVariant so the column is NULL rather than an empty
        // string; an empty but non-null QString would still be written as text.
        exec(QStringLiteral("INSERT INTO ORBIS_FIN.INSTRUCAO_TITULO (SEQUENCIAL_INSTRUCAO_RECEBER, "
                            "SEQUENCIAL_TITULO_RECEBER, CODIGO_INSTRUCAO_COBRANCA, SEQUENCIAL_REMESSA, DATA, "
                            "COMPLEMENTO, SITUACAO_APROVACAO) VALUES (:p0, :p1, :p2, :p3, :p4, :p5, :p6)"),
             {key, titulo, codigo, remessaKey, QDateTime(QDate(2030, 5, 6), QTime(0, 0)),
              complemento.isNull() ? QVariant() : QVariant(complemento), situacao});
        return key;
    }

    // Both keys are held as double because the fixture reads them with AsFloat, and every
    // comparison in the tests does the same.
    double remessa = 0, conta = 0;
};
COBRANCA_DATABASE_TEST_SUITE(RemessaContexto);

// Expected values for one instruction the bank must receive. They are read from the instruction
// joined to its title, portfolio and client before the context is built, so the dataset can be
// checked row by row against them.
struct Esperada {
    double instrucao, titulo;
    int codigo;
    double valor;
    QDate vencimento;
    QString nosso, carteira, cnpj;
    int imprime;
};

TEST_P(RemessaContexto, bradescoRemittanceSendsEachPendingInstructionInTheLayoutFormats) {
    // Titles with a single instruction (their entry) in the remittance, and that entry.
    std::vector<double> titulos, entradas;
    {
        // Grouping by title with COUNT(*) = 1 keeps only titles that have exactly one instruction
        // in this remittance; MIN then simply returns that single instruction.
        Query q(connection(),
                QStringLiteral("SELECT SEQUENCIAL_TITULO_RECEBER, MIN(SEQUENCIAL_INSTRUCAO_RECEBER) "
                               "FROM ORBIS_FIN.INSTRUCAO_TITULO WHERE SEQUENCIAL_REMESSA = :r "
                               "GROUP BY SEQUENCIAL_TITULO_RECEBER HAVING COUNT(*) = 1 "
                               "ORDER BY SEQUENCIAL_TITULO_RECEBER"));
        q.ParamByName(QStringLiteral("r")).setAsFloat(remessa);
        q.Open();
        for (q.First(); !q.Eof(); q.Next()) {
            titulos.push_back(q.Fields(0).AsFloat());
            entradas.push_back(q.Fields(1).AsFloat());
        }
    }
    // Three titles are needed because the cases below use titulos[0], titulos[1] and titulos[2].
    ASSERT_GE(titulos.size(), 3u);
    // This key is only compared against SEQUENCIAL_REMESSA; this test inserts no REMESSA row for
    // it.
    const double outraRemessa = remessa + 1;
    std::vector<double> enviadas; // instruction keys the bank must receive
    {
        // Collects every existing instruction except the first title's entry, which is moved to
        // outraRemessa just below. The instructions added afterwards are appended to enviadas by
        // hand.
        Query q(connection(),
                QStringLiteral("SELECT SEQUENCIAL_INSTRUCAO_RECEBER FROM ORBIS_FIN.INSTRUCAO_TITULO "
                               "WHERE SEQUENCIAL_REMESSA = :r AND SEQUENCIAL_INSTRUCAO_RECEBER <> :e"));
        q.ParamByName(QStringLiteral("r")).setAsFloat(remessa);
        q.ParamByName(QStringLiteral("e")).setAsFloat(entradas[0]);
        q.Open();
        for (q.First(); !q.Eof(); q.Next())
            enviadas.push_back(q.Fields(0).AsFloat());
    }

    // The first title's entry went in an earlier remittance: this one only grants it a rebate.
    exec(QStringLiteral("UPDATE ORBIS_FIN.INSTRUCAO_TITULO SET SEQUENCIAL_REMESSA = :p0 "
                        "WHERE SEQUENCIAL_INSTRUCAO_RECEBER = :p1"),
         {outraRemessa, entradas[0]});
    // Code 4 with complement "12.34" is expected to show as VALOR_ABATIMENTO "0000000001234", that
    // is 12.34 × 100 = 1234 padded to 13 digits.
    const double abatimento = addInstruction(remessa, titulos[0], 4, QStringLiteral("12.34"));
    // A change of due date whose new date differs from the title's.
    const double prorrogacao = addInstruction(remessa, titulos[1], 6, QStringLiteral("01/02/2031"));
    enviadas.push_back(abatimento);
    enviadas.push_back(prorrogacao);
    // Left out: not approved; carried by another remittance too; reported by the bank, not sent;
    // marked "do not send" for this bank.
    addInstruction(remessa, titulos[1], 2, QString(), QStringLiteral("P"));
    // Title 2 gets code 2 both here and in outraRemessa (next line), which is the "carried by
    // another remittance too" case.
    addInstruction(remessa, titulos[2], 2, QString());
    addInstruction(outraRemessa, titulos[2], 2, QString());
    // Code 20 is the "reported by the bank, not sent" case from the comment above.
    addInstruction(remessa, titulos[2], 20, QString());
    addInstruction(remessa, titulos[2], 9, QString());
    // Together with the code 9 instruction just added, this marks bank 237's instruction 9 as not
    // to be sent.
    exec(QStringLiteral("UPDATE ORBIS_FIN.INSTRUCAO_BANCO SET NAO_ENVIAR = 1 WHERE CODIGO_BANCO = 237 "
                        "AND CODIGO_INSTRUCAO_COBRANCA = :p0"),
         {9});
    // The bank's own code for a change of due date differs from the ERP's.
    exec(QStringLiteral("UPDATE ORBIS_FIN.INSTRUCAO_BANCO SET CODIGO_INSTRUCAO = 31 WHERE CODIGO_BANCO = 237 "
                        "AND CODIGO_INSTRUCAO_COBRANCA = :p0"),
         {6});
    // A partial receipt leaves part of the first title open.
    exec(QStringLiteral(
             "INSERT INTO ORBIS_FIN.RECEBIMENTO_TITULO (ID_RECEBIMENTO_TITULO, SEQUENCIAL_TITULO_RECEBER, "
             "DATA, VALOR_BRUTO) VALUES (:p0, :p1, :p2, :p3)"),
         {connection().nextValue(QStringLiteral("ORBIS_FIN.SQ_RECEB_TITULO")), titulos[0],
          QDateTime(QDate(2030, 5, 6), QTime(0, 0)), 10.0});

    // Rows are ordered by title and then instruction, and only sent keys are kept. Row i of the
    // dataset is compared with esperadas[i], so this order must match the order the context
    // delivers.
    std::vector<Esperada> esperadas;
    {
        Query q(connection(),
                QStringLiteral(
                    "SELECT it.SEQUENCIAL_INSTRUCAO_RECEBER, it.SEQUENCIAL_TITULO_RECEBER, "
                    "it.CODIGO_INSTRUCAO_COBRANCA, t.VALOR, t.DATA_VENCIMENTO, t.NUMERO_TITULO_BANCO, "
                    "ca.CARTEIRA_REMESSA, cl.CNPJ, ca.IMPRIME_BOLETO FROM ORBIS_FIN.INSTRUCAO_TITULO it "
                    "JOIN ORBIS_FIN.TITULO_RECEBER t "
                    "ON t.SEQUENCIAL_TITULO_RECEBER = it.SEQUENCIAL_TITULO_RECEBER "
                    "JOIN ORBIS_FIN.ESPECIE_COBRANCA es ON es.ID_ESPECIE_COBRANCA = t.ID_ESPECIE_COBRANCA "
                    "JOIN ORBIS_FIN.CARTEIRA ca ON ca.CODIGO_CARTEIRA = es.CODIGO_CARTEIRA "
                    "JOIN ORBIS_FIN.CLIENTE cl ON cl.CODIGO_CLIENTE = t.CODIGO_CLIENTE "
                    "WHERE it.SEQUENCIAL_REMESSA = :r "
                    "ORDER BY it.SEQUENCIAL_TITULO_RECEBER, it.SEQUENCIAL_INSTRUCAO_RECEBER"));
        q.ParamByName(QStringLiteral("r")).setAsFloat(remessa);
        q.Open();
        for (q.First(); !q.Eof(); q.Next())
            if (std::find(enviadas.begin(), enviadas.end(), q.Fields(0).AsFloat()) != enviadas.end())
                esperadas.push_back(
                    {q.Fields(0).AsFloat(), q.Fields(1).AsFloat(), int(q.Fields(2).AsInteger()),
                     q.Fields(3).AsFloat(), q.Fields(4).AsDateTime().date(), q.Fields(5).AsString(),
                     q.Fields(6).AsString(), q.Fields(7).AsString(), int(q.Fields(8).AsInteger())});
    }
    // Each sent key must appear once among this remittance's instructions; a missing or extra row
    // would misalign the index comparison below.
    ASSERT_EQ(esperadas.size(), enviadas.size());

    cobranca::TF_ArquivoRemessaDetalhe tela;
    host::carregarRemessa(connection(), remessa, tela);
    // Wrapping the screen in ContextoRemessa exposes the datasets the way the generators read
    // them, which is what the test checks.
    remittance::ContextoRemessa form(tela); // as the generators read it
    auto &ds = form.qryRemessaCNAB400;
    // One dataset row per sent instruction; the five excluded instructions and the moved entry
    // must produce none.
    ASSERT_EQ(ds.RecordCount(), int(esperadas.size()));
    EXPECT_EQ(ds.ParamByName(QStringLiteral("CODIGO_BANCO")).toInt(), 237);
    EXPECT_EQ(ds.ParamByName(QStringLiteral("SEQUENCIAL_REMESSA")).toDouble(), remessa);
    form.Q_Banco.First();
    EXPECT_EQ(form.Q_Banco.FieldByName(QStringLiteral("CODIGO_BANCO")).AsInteger(), 237);
    EXPECT_FALSE(form.Q_Parametros.FieldByName(QStringLiteral("RAZAO_SOCIAL")).AsString().isEmpty());
    EXPECT_EQ(ds.FieldByName(QStringLiteral("VALOR_TOTAL_TITULOS")).DataType(), platform::FieldType::Float);
    EXPECT_EQ(ds.FieldByName(QStringLiteral("LAYOUT_REMESSA")).DataType(), platform::FieldType::Integer);

    erp::Routines routines(connection());
    // Reads any column as the string the layouts copy into their fixed-width fields.
    auto col = [&ds](const char *name) { return ds.FieldByName(QString::fromLatin1(name)).AsString(); };
    int row = 0;
    for (ds.First(); !ds.Eof(); ds.Next(), ++row) {
        const Esperada &e = esperadas[std::size_t(row)];
        SCOPED_TRACE(testing::Message() << "row " << row << ", instruction " << qint64(e.instrucao));
        // Lines are numbered from 2, so row 0 gives "000002". The total adds 2 to the detail
        // count, so 5 details give "000007".
        EXPECT_EQ(col("SEQUENCIAL_LINHA"), zeros(row + 2, 6));
        EXPECT_EQ(col("TOTAL_LINHAS"), zeros(qint64(esperadas.size()) + 2, 6));
        EXPECT_EQ(col("SEQUENCIAL_TITULO_RECEBER"), QString::number(qint64(e.titulo)));
        // Amounts are in cents, 13 digits wide: 123.45 becomes 12345, which gives "0000000012345".
        EXPECT_EQ(col("VALOR"), zeros(std::llround(e.valor * 100), 13));
        // Account key padded to 10 digits followed by title key padded to 15, which makes 25
        // characters.
        EXPECT_EQ(col("SEU_NUMERO"), zeros(qint64(conta), 10) + zeros(qint64(e.titulo), 15));
        EXPECT_EQ(col("CPF_CNPJ_CLIENTE"), erp::Routines::SO_NUMERO(e.cnpj));
        // The nosso número check below assumes a portfolio that prints the slip; the assertion
        // stops the row if the demo data ever says otherwise.
        ASSERT_EQ(e.imprime, 1);
        const QString nosso = erp::pkg_remessa::NUMERO_TITULO_BRADESCO(e.carteira, e.nosso);
        EXPECT_EQ(nosso.size(), 12);
        EXPECT_EQ(col("NOSSO_NUMERO"), nosso);

        // The change of due date is expected to carry the bank's own code 31 (set above for ERP
        // code 6) and the new date, not the title's due date.
        if (e.instrucao == prorrogacao) {
            EXPECT_EQ(col("DATA_VENCIMENTO"), QStringLiteral("010231"));
            EXPECT_EQ(col("DATA_VENCIMENTO_240"), QStringLiteral("01022031"));
            EXPECT_EQ(col("DATA_MULTA"), QStringLiteral("020231"));
            EXPECT_EQ(col("CODIGO_INSTRUCAO_COBRANCA"), QStringLiteral("31"));
        } else {
            EXPECT_EQ(col("DATA_VENCIMENTO"), e.vencimento.toString(QStringLiteral("ddMMyy")));
        }
        if (e.instrucao == abatimento) {
            EXPECT_EQ(col("VALOR_ABATIMENTO"), QStringLiteral("0000000001234"));
            EXPECT_EQ(ds.FieldByName(QStringLiteral("POSSUE_APENAS_INST_ABATIMENTO")).AsFloat(), 1);
        }
        // The 10.00 partial receipt inserted above must lower the open value by 1000 cents on the
        // first title's rows.
        if (e.titulo == titulos[0]) {
            EXPECT_EQ(col("VALOR_ABERTO"), zeros(std::llround(e.valor * 100) - 1000, 13));
        }

        // What the ERP's routines answer for the row, asked one by one.
        EXPECT_EQ(col("CODIGO_INSTRUCAO_COBRANCA"),
                  QString::number(
                      routines.TROCA_INSTRUCAO_COBRANCA(237, QString::number(e.codigo), QStringLiteral("REM"))
                          .toInt()));
        // The same rebate amount recomputed by the ERP routine, rounded to cents and padded to 13
        // digits.
        EXPECT_EQ(
            col("VALOR_ABATIMENTO"),
            zeros(std::llround(routines.VALOR_ABATIMENTO_REMESSA(remessa, e.titulo, e.instrucao, e.codigo) *
                               100),
                  13));
        EXPECT_EQ(col("VALOR_ABERTO"), zeros(std::llround(routines.VALOR_ABERTO(e.titulo) * 100), 13));
        // Compared as booleans, because the column is a float flag while the routine's answer only
        // matters as zero or non-zero. Code 4 is the rebate instruction.
        EXPECT_EQ(ds.FieldByName(QStringLiteral("POSSUE_APENAS_INST_ABATIMENTO")).AsFloat() != 0,
                  routines.APENAS_INSTRUCAO_ABATIMENTO(remessa, e.titulo, 4) != 0);
    }
}

// An unknown key must raise platform::Error with this exact message rather than yielding an empty
// context.
TEST_P(RemessaContexto, unknownRemittanceIsAClearError) {
    cobranca::TF_ArquivoRemessaDetalhe form;
    try {
        host::carregarRemessa(connection(), 987654, form);
        FAIL() << "no error";
    } catch (const platform::Error &e) {
        EXPECT_EQ(e.message(), QStringLiteral("Remessa 987654 não encontrada."));
    }
}

// Builds an empty remittance by copying the fixture's company, bank, account and date under a new
// key, with number 2 and situation 'P'. It has no instructions, so the datasets must be open with
// zero rows but the same columns as a full remittance.
TEST_P(RemessaContexto, remittanceWithNothingToSendStillOffersEveryColumn) {
    // The generators read the trailer's totals from the first row even when there is none.
    const double vazia = connection().nextValue(QStringLiteral("ORBIS_FIN.SQ_REMESSA"));
    exec(QStringLiteral("INSERT INTO ORBIS_FIN.REMESSA (SEQUENCIAL_REMESSA, CODIGO_EMPRESA, CODIGO_BANCO, "
                        "SEQUENCIAL_CONTA_CORRENTE, NUMERO_REMESSA, DATA, SITUACAO) "
                        "SELECT :p0, CODIGO_EMPRESA, CODIGO_BANCO, SEQUENCIAL_CONTA_CORRENTE, 2, DATA, 'P' "
                        "FROM ORBIS_FIN.REMESSA WHERE SEQUENCIAL_REMESSA = :p1"),
         {vazia, remessa});
    cobranca::TF_ArquivoRemessaDetalhe cheia, semLinhas;
    host::carregarRemessa(connection(), remessa, cheia);
    host::carregarRemessa(connection(), vazia, semLinhas);
    EXPECT_TRUE(semLinhas.qryRemessaCNAB400.Active());
    EXPECT_EQ(semLinhas.qryRemessaCNAB400.RecordCount(), 0);
    EXPECT_EQ(semLinhas.qryRemessaCNAB400.FieldNames(), cheia.qryRemessaCNAB400.FieldNames());
    EXPECT_EQ(semLinhas.Q_ArquivoReal.RecordCount(), 0);
    EXPECT_EQ(semLinhas.Q_ArquivoReal.FieldNames(), cheia.Q_ArquivoReal.FieldNames());
}

// Checks the query built for the Banco Real layout, which emits two records per title plus totals.
// With n titles, TOTAL_LINHAS is 2(n+2)−2; for example n = 3 gives "000008". The last row's
// SEQUENCIAL_LINHA2 is 2n+1, which gives "000007".
TEST_P(RemessaContexto, bancoRealsQueryNumbersTwoRecordsPerTitleAndTotalsTheFile) {
    cobranca::TF_ArquivoRemessaDetalhe tela;
    host::carregarRemessa(connection(), remessa, tela);
    remittance::ContextoRemessa form(tela); // as the generators read it
    platform::DataSet &main = form.qryRemessaCNAB400;
    platform::DataSet &real = form.Q_ArquivoReal;
    // The query is only built when opened, so it must be opened before RecordCount is read.
    real.Open(); // built when the generator opens it
    const int n = main.RecordCount();
    ASSERT_GT(n, 0);
    ASSERT_EQ(real.RecordCount(), n);
    double total = 0;
    for (main.First(); !main.Eof(); main.Next())
        total += main.FieldByName(QStringLiteral("VALOR")).AsString().toDouble() / 100;
    main.First();
    real.First();
    auto t = [&real](const char *column) { return real.FieldByName(QString::fromLatin1(column)).AsString(); };
    // The title key in this query carries an 'S' prefix.
    EXPECT_EQ(t("SEQUENCIAL_TITULO_RECEBER"),
              u'S' + main.FieldByName(QStringLiteral("SEQUENCIAL_TITULO_RECEBER")).AsString());
    EXPECT_EQ(t("SEQUENCIAL_LINHA"), "000002");
    EXPECT_EQ(t("SEQUENCIAL_LINHA2"), "000003");
    EXPECT_EQ(t("TOTAL_LINHAS"), zeros(2 * (n + 2) - 2, 6));
    EXPECT_EQ(t("QUANTIDADE_TITULOS"), QString::number(n));
    EXPECT_EQ(t("VALOR_TOTAL"), zeros(std::llround(total * 100), 13));
    EXPECT_EQ(
        t("NUMERO_TITULO_BANCO"),
        main.FieldByName(QStringLiteral("NUMERO_TITULO_BANCO")).AsString().trimmed().rightJustified(7, u' '));
    EXPECT_EQ(t("AGENCIA").size(), 4);
    EXPECT_EQ(t("MENSAGEM2"), "PROTESTO NO 03. DIA APOS VENCIMENTO");
    EXPECT_EQ(t("QUEBRA"), "\r\n8");
    real.Last();
    EXPECT_EQ(t("SEQUENCIAL_LINHA2"), zeros(2 * n + 1, 6));
}

// Looks up the Bradesco type 7 address by the digits of a document. The cases are a company, the
// first individual client that has a postal code, and a formatted document read from the
// configuration table that must find nothing.
TEST_P(RemessaContexto, guarantorAddressIsFoundByTheDigitsOfItsDocument) {
    // Whose document is asked for, and whether an address comes back.
    const std::pair<const char *, bool> cases[] = {
        {"SELECT CNPJ, ENDERECO, CEP, CIDADE, UF FROM ORBIS_FIS.EMPRESA WHERE CODIGO_EMPRESA = 2", true},
        {"SELECT cl.CNPJ, cl.ENDERECO, cl.CEP, pc.CIDADE, pc.UF FROM ORBIS_FIN.CLIENTE cl "
         "JOIN ORBIS.CEP pc ON pc.CEP = cl.CEP WHERE cl.TIPO_PESSOA = 'F' ORDER BY cl.CODIGO_CLIENTE",
         true},
        {"SELECT '00.000.000/0001-91' FROM ORBIS.CONFIG_ORBIS", false},
    };
    cobranca::TF_ArquivoRemessaDetalhe tela;
    host::carregarRemessa(connection(), remessa, tela);
    remittance::ContextoRemessa form(tela);
    auto &r7 = form.Q_BradescoRegistro7;
    for (const auto &[sql, encontrado] : cases) {
        Query q(connection(), QString::fromLatin1(sql));
        q.Open();
        ASSERT_FALSE(q.IsEmpty());
        const QString documento = q.Fields(0).AsString();
        SCOPED_TRACE(documento.toStdString());
        r7.Close();
        // Punctuation is stripped before binding, so "00.000.000/0001-91" is looked up as
        // "00000000000191".
        r7.setParam(QStringLiteral("CNPJ"), erp::Routines::SO_NUMERO(documento));
        r7.Open();
        if (!encontrado) {
            EXPECT_TRUE(r7.IsEmpty());
            continue;
        }
        ASSERT_EQ(r7.RecordCount(), 1);
        const QString endereco = r7.FieldByName(QStringLiteral("endereco")).AsString();
        // The address is a fixed 45-character field that must begin with the first 20 characters
        // of the stored address.
        EXPECT_EQ(endereco.size(), 45);
        EXPECT_TRUE(endereco.startsWith(q.Fields(1).AsString().trimmed().left(20))) << endereco.toStdString();
        EXPECT_EQ(r7.FieldByName(QStringLiteral("cep")).AsString(),
                  erp::Routines::SO_NUMERO(q.Fields(2).AsString()));
        EXPECT_EQ(r7.FieldByName(QStringLiteral("cidade")).AsString(),
                  q.Fields(3).AsString().left(20).leftJustified(20, u' '));
        EXPECT_EQ(r7.FieldByName(QStringLiteral("uf")).AsString(), q.Fields(4).AsString());
    }
}

// The file a generator writes for a remittance of the demo database, from a context of the given
// columns (all of them when empty); empty when the generator stopped.
QByteArray arquivoGerado(platform::Connection &c, double remessa, const QString &gerador, int layout,
                         const QStringList &colunas) {
    // The temporary folder is removed when the function returns, so the file is read before then.
    QTemporaryDir pasta;
    cobranca::TF_ArquivoRemessaDetalhe form;
    host::carregarRemessa(c, remessa, form, colunas);
    form.rgLayout.ItemIndex = layout;
    form.NomeArquivoRemessa = pasta.filePath(QStringLiteral("remessa.rem"));
    // Generators take a pointer to the form's pointer.
    cobranca::TF_ArquivoRemessaDetalhe *variavel = &form;
    try {
        remittance::findGenerator(gerador)(&variavel);
    } catch (const platform::SilentAbort &) {
    }
    QFile f(form.NomeArquivoRemessa);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Runs each cataloged generator once on its first remittance. It compares the file written from a
// context with every column against one built only from the columns that generator reads; any
// column it needs but does not declare changes the output.
TEST_P(RemessaContexto, everyGeneratorWritesTheSameFileFromOnlyTheColumnsItReads) {
    Query q(connection(), QStringLiteral("SELECT r.SEQUENCIAL_REMESSA, cc.GERADOR_REMESSA, cc.LAYOUT_REMESSA "
                                         "FROM ORBIS_FIN.REMESSA r JOIN ORBIS_FIN.CONTA_CORRENTE cc "
                                         "ON cc.SEQUENCIAL_CONTA_CORRENTE = r.SEQUENCIAL_CONTA_CORRENTE "
                                         "ORDER BY r.SEQUENCIAL_REMESSA"));
    q.Open();
    QSet<QString> vistos;
    for (; !q.Eof(); q.Next()) {
        const QString gerador = q.Fields(1).AsString().trimmed();
        // Names with no generator, and generators already checked, are skipped.
        if (!remittance::findGenerator(gerador) || vistos.contains(gerador)) continue;
        vistos.insert(gerador);
        const QStringList colunas = remittance::colunasLidas(gerador);
        ASSERT_FALSE(colunas.isEmpty()) << gerador.toStdString();
        // A null layout is run as layout 1.
        const int layout = q.Fields(2).IsNull() ? 1 : int(q.Fields(2).AsInteger());
        const QByteArray todas = arquivoGerado(connection(), q.Fields(0).AsFloat(), gerador, layout, {});
        const QByteArray lidas = arquivoGerado(connection(), q.Fields(0).AsFloat(), gerador, layout, colunas);
        EXPECT_FALSE(todas.isEmpty()) << gerador.toStdString();
        EXPECT_EQ(lidas, todas) << gerador.toStdString();
    }
    // Every generator of the catalogue has an account in the demonstration data.
    const QStringList catalogo = remittance::generatorNames();
    // Sizes are compared as sets, so a name listed twice in the catalogue still counts once.
    EXPECT_EQ(vistos.size(), QSet<QString>(catalogo.begin(), catalogo.end()).size());
}

} // namespace
