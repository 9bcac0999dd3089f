// The demonstration database: every generator and bank of the catalogues configured so that a
// remittance can be written, a return read and its payments settled; documents that pass their
// check digits; the same data every time.

#include "erp/DemoData.h"
#include "erp/DemoCatalogue.h"
#include "erp/Routines.h"
#include "platform/Query.h"
#include "platform/Values.h"
#include "support/TestDatabase.h"

#include <QDate>
#include <QSet>
#include <gtest/gtest.h>

namespace {

using platform::Query;

// Loads the demonstration data into a test database inside one committed transaction, then checks
// it from the outside. It compares the summary's counts with COUNT(*) of each table, and the bank
// and account settings with the catalogue's banks, generators and importers. It then checks each
// account's open titles, remittances and instructions, the documents' check digits and that two
// loads give the same data. Check digits are recomputed here by checkDigitsHold, not taken from
// the loader. Each database test calls load first, and the per-bank and per-generator queries are
// prepared once, then bound, opened and closed for each catalogue entry.
erp::DemoSummary load(platform::Connection &connection) {
    platform::Transaction transaction(connection);
    const erp::DemoSummary summary = erp::loadDemoData(connection);
    transaction.commit();
    return summary;
}

// Returns the first column of the first row as a double, so it serves single-value COUNT(*)
// queries; callers compare the result with plain integers.
double count(platform::Connection &connection, const QString &sql) {
    Query q(connection, sql);
    q.Open();
    return q.Fields(0).AsFloat();
}

// Check digits computed straight from the published weights, independently of the loader.
bool checkDigitsHold(const QString &digits, const std::vector<std::vector<int>> &weights) {
    // Each weight list gives one check digit: the digits before it are weighted left to right, and
    // the digit right after them, at index w.size(), must match. For 529.982.247-25 the first list
    // sums to 295, remainder 9, digit 2; the second, over ten digits, sums to 347, remainder 6,
    // digit 5.
    for (const std::vector<int> &w : weights) {
        int sum = 0;
        for (std::size_t i = 0; i < w.size(); ++i)
            sum += (digits[qsizetype(i)].unicode() - u'0') * w[i];
        // Remainders 0 and 1 give digit 0; any other remainder r gives 11 - r.
        const int expected = sum % 11 < 2 ? 0 : 11 - sum % 11;
        if (digits[qsizetype(w.size())].unicode() - u'0' != expected) return false;
    }
    return true;
}

bool validDocument(const QString &text) {
    const QString d = erp::Routines::SO_NUMERO(text);
    // A document of one repeated digit is refused before the sums: 111.111.111-11 gives remainders
    // 10 and 10, so digits 1 and 1, and the weights alone would accept it.
    if (d.isEmpty() || d == QString(d.size(), d[0])) return false;
    // Eleven digits use the lists starting at 10 and 11; fourteen digits use lists running 5..2
    // then 9..2, and 6..2 then 9..2; any other length is invalid.
    if (d.size() == 11)
        return checkDigitsHold(d, {{10, 9, 8, 7, 6, 5, 4, 3, 2}, {11, 10, 9, 8, 7, 6, 5, 4, 3, 2}});
    if (d.size() == 14)
        return checkDigitsHold(
            d, {{5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2}, {6, 5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2}});
    return false;
}

// Pins validDocument itself on one document of each length, the same documents with a wrong last
// digit, and a repeated-digit one.
TEST(DocumentCheck, knownDocuments) {
    EXPECT_TRUE(validDocument(QStringLiteral("11.222.333/0001-81")));
    EXPECT_TRUE(validDocument(QStringLiteral("529.982.247-25")));
    EXPECT_FALSE(validDocument(QStringLiteral("11.222.333/0001-82")));
    EXPECT_FALSE(validDocument(QStringLiteral("529.982.247-26")));
    EXPECT_FALSE(validDocument(QStringLiteral("111.111.111-11")));
}

class DemoData : public testsupport::DatabaseTest {};
COBRANCA_DATABASE_TEST_SUITE(DemoData);

TEST_P(DemoData, everyGeneratorAndBankIsReadyForItsFilesAndTheirOccurrences) {
    platform::Connection &c = connection();
    // The summary the loader returns is compared with what the tables hold after the commit.
    const erp::DemoSummary s = load(c);

    // The summary tells what the tables hold.
    EXPECT_EQ(s.empresas, 2);
    EXPECT_EQ(s.empresas, count(c, QStringLiteral("SELECT COUNT(*) FROM ORBIS_FIS.EMPRESA")));
    EXPECT_EQ(s.bancos, count(c, QStringLiteral("SELECT COUNT(*) FROM ORBIS_FIN.BANCO")));
    EXPECT_EQ(s.contas, count(c, QStringLiteral("SELECT COUNT(*) FROM ORBIS_FIN.CONTA_CORRENTE")));
    EXPECT_EQ(s.clientes, count(c, QStringLiteral("SELECT COUNT(*) FROM ORBIS_FIN.CLIENTE")));
    EXPECT_EQ(s.titulos, count(c, QStringLiteral("SELECT COUNT(*) FROM ORBIS_FIN.TITULO_RECEBER")));
    EXPECT_EQ(s.remessas, count(c, QStringLiteral("SELECT COUNT(*) FROM ORBIS_FIN.REMESSA")));
    EXPECT_EQ(s.instrucoes, count(c, QStringLiteral("SELECT COUNT(*) FROM ORBIS_FIN.INSTRUCAO_TITULO")));

    // Prepared once and reopened for each bank; the Close at the end of the loop lets the next
    // iteration rebind :banco.
    Query banco(c, QStringLiteral("SELECT RETORNO_COBRANCA_ELETRONICA, PREFIXO_RETORNO, EXTENSAO_RETORNO "
                                  "FROM ORBIS_FIN.BANCO WHERE CODIGO_BANCO = :banco"));
    erp::Routines routines(c);
    for (const erp::DemoBank &b : erp::demoBanks()) {
        SCOPED_TRACE(b.name);
        banco.ParamByName(QStringLiteral("banco")).setAsFloat(b.code);
        banco.Open();
        // ASSERT stops the test when the bank row is missing or duplicated, since the field reads
        // below would then be meaningless.
        ASSERT_EQ(banco.RecordCount(), 1);
        EXPECT_EQ(banco.Fields(0).AsString(), QString::fromLatin1(b.importer));
        EXPECT_EQ(banco.Fields(1).AsString(), QString::fromLatin1(b.returnPrefix));
        EXPECT_EQ(banco.Fields(2).AsString(), QString::fromLatin1(b.returnExtension));
        banco.Close();
        // What the module asks of the mapping: the bank's code for a registration, and the ERP
        // instruction and settling flag of the occurrences it reports (Caixa confirms an entry with
        // "01" and reports a payment with "21").
        const bool caixa = b.code == 104;
        const QString entrada = caixa ? QStringLiteral("1") : QStringLiteral("2");
        const QString liquidacao = caixa ? QStringLiteral("21") : QStringLiteral("6");
        // The remittance code 1 must map to ERP instruction 1, the entry occurrence to 20 and the
        // settling occurrence to 21.
        EXPECT_EQ(
            routines.TROCA_INSTRUCAO_COBRANCA(b.code, QStringLiteral("1"), QStringLiteral("REM")).toInt(), 1);
        EXPECT_EQ(routines.TROCA_INSTRUCAO_COBRANCA(b.code, entrada, QStringLiteral("RET")).toInt(), 20);
        EXPECT_EQ(routines.TROCA_INSTRUCAO_COBRANCA(b.code, liquidacao, QStringLiteral("RET")).toInt(), 21);
        // Of the two return occurrences, exactly one must be an instruction that creates no
        // remittance and is flagged to settle the title.
        EXPECT_EQ(count(c, QStringLiteral(
                               "SELECT COUNT(*) FROM ORBIS_FIN.INSTRUCAO_BANCO ib "
                               "JOIN ORBIS_FIN.INSTRUCAO_COBRANCA ic "
                               "ON ic.CODIGO_INSTRUCAO_COBRANCA = ib.CODIGO_INSTRUCAO_COBRANCA "
                               "WHERE ic.GERA_REMESSA = 0 AND ib.LIQUIDA_TITULO = 1 AND ib.CODIGO_BANCO = %1 "
                               "AND ib.CODIGO_INSTRUCAO IN (%2, %3)")
                               .arg(b.code)
                               .arg(entrada, liquidacao)),
                  1);
    }

    // Restricted to the generator's account of type SM, so a RecordCount of 1 means exactly one
    // such account per generator; columns are active flag, bank, remittance layout, return layout,
    // importer and type, in that order.
    Query conta(
        c, QStringLiteral("SELECT cc.ATIVA, a.CODIGO_BANCO, cc.LAYOUT_REMESSA, cc.LAYOUT_RETORNO, "
                          "cc.RETORNO_COBRANCA_ELETRONICA, cc.TIPO_REMESSA FROM ORBIS_FIN.CONTA_CORRENTE cc "
                          "JOIN ORBIS_FIN.AGENCIA a ON a.SEQUENCIAL_AGENCIA = cc.SEQUENCIAL_AGENCIA "
                          "WHERE cc.GERADOR_REMESSA = :gerador AND cc.TIPO_REMESSA = 'SM'"));
    for (const erp::DemoGenerator &g : erp::demoGenerators()) {
        SCOPED_TRACE(g.exportName);
        conta.ParamByName(QStringLiteral("gerador")).setAsString(QString::fromLatin1(g.exportName));
        conta.Open();
        ASSERT_EQ(conta.RecordCount(), 1);
        EXPECT_EQ(conta.Fields(0).AsString(), QStringLiteral("S"));
        EXPECT_EQ(conta.Fields(1).AsInteger(), g.bankCode);
        EXPECT_EQ(conta.Fields(2).AsInteger(), g.layoutRemessa);
        EXPECT_EQ(conta.Fields(5).AsString(), QStringLiteral("SM"));
        // The account's own importer where the catalogue names one, else its bank's.
        QString importer = g.importer ? QString::fromLatin1(g.importer) : QString();
        for (const erp::DemoBank &b : erp::demoBanks())
            if (b.code == g.bankCode && !g.importer) importer = QString::fromLatin1(b.importer);
        EXPECT_EQ(conta.Fields(4).AsString(), importer);
        // Returns are read with the layout of the bank's importer (the remittance's when it has none).
        int layoutRetorno = g.layoutRemessa;
        for (const erp::DemoImporter &i : erp::demoImporters())
            if (QString::fromLatin1(i.exportName) == importer) layoutRetorno = i.layoutRetorno;
        EXPECT_EQ(conta.Fields(3).AsInteger(), layoutRetorno);
        conta.Close();
    }
}

TEST_P(DemoData, everyAccountHasOpenTitlesInAPendingRemittanceAndSettlesWhateverWalletTheBankReports) {
    platform::Connection &c = connection();
    // Only the database content is used here; the summary is not needed.
    load(c);
    erp::Routines routines(c);

    // One row per account and charging species, ordered by account key, carrying the bank, company
    // and the wallet's remittance code.
    Query contas(
        c,
        QStringLiteral(
            "SELECT cc.SEQUENCIAL_CONTA_CORRENTE, a.CODIGO_BANCO, cc.CODIGO_EMPRESA, "
            "ca.CARTEIRA_REMESSA FROM ORBIS_FIN.CONTA_CORRENTE cc "
            "JOIN ORBIS_FIN.AGENCIA a ON a.SEQUENCIAL_AGENCIA = cc.SEQUENCIAL_AGENCIA "
            "JOIN ORBIS_FIN.ESPECIE_COBRANCA e ON e.SEQUENCIAL_CONTA_CORRENTE = cc.SEQUENCIAL_CONTA_CORRENTE "
            "JOIN ORBIS_FIN.CARTEIRA ca ON ca.CODIGO_CARTEIRA = e.CODIGO_CARTEIRA "
            "ORDER BY cc.SEQUENCIAL_CONTA_CORRENTE"));
    contas.Open();
    // One account per generator, and the boleto web service's account.
    ASSERT_EQ(contas.RecordCount(), int(erp::demoGenerators().size()) + 1);
    // Companies of all accounts, gathered across the loop; exactly two distinct ones must appear
    // by the end.
    QSet<double> companies;
    for (contas.First(); !contas.Eof(); contas.Next()) {
        const double key = contas.Fields(0).AsFloat();
        const qint64 bank = contas.Fields(1).AsInteger();
        SCOPED_TRACE(QStringLiteral("conta %1, banco %2").arg(key).arg(bank).toStdString());
        companies.insert(contas.Fields(2).AsFloat());
        // Shared filter for the two title counts below; the key is formatted from the double read
        // from the query.
        const QString where = QStringLiteral(" WHERE t.SEQUENCIAL_CONTA_CORRENTE = %1").arg(key);
        // Open titles of the account: unsettled, with a positive value, and under the account's
        // own bank and company; each account needs at least three.
        const double open =
            count(c, QStringLiteral("SELECT COUNT(*) FROM ORBIS_FIN.TITULO_RECEBER t") + where +
                         QStringLiteral(" AND t.DATA_BAIXA IS NULL AND t.CODIGO_BANCO = %1 "
                                        "AND t.CODIGO_EMPRESA = %2 AND t.VALOR > 0")
                             .arg(bank)
                             .arg(contas.Fields(2).AsFloat()));
        EXPECT_GE(open, 3);
        // Exactly one remittance per account and bank.
        EXPECT_EQ(count(c, QStringLiteral(
                               "SELECT COUNT(*) FROM ORBIS_FIN.REMESSA WHERE SEQUENCIAL_CONTA_CORRENTE = %1 "
                               "AND CODIGO_BANCO = %2")
                               .arg(key)
                               .arg(bank)),
                  1);
        // Every title of the account enters the account's remittance, approved.
        EXPECT_EQ(count(c, QStringLiteral("SELECT COUNT(*) FROM ORBIS_FIN.TITULO_RECEBER t") + where +
                               QStringLiteral(
                                   " AND EXISTS (SELECT 1 FROM ORBIS_FIN.INSTRUCAO_TITULO i "
                                   "JOIN ORBIS_FIN.REMESSA r ON r.SEQUENCIAL_REMESSA = i.SEQUENCIAL_REMESSA "
                                   "WHERE i.SEQUENCIAL_TITULO_RECEBER = t.SEQUENCIAL_TITULO_RECEBER "
                                   "AND i.CODIGO_INSTRUCAO_COBRANCA = 1 AND i.SITUACAO_APROVACAO = 'A' "
                                   "AND r.SEQUENCIAL_CONTA_CORRENTE = t.SEQUENCIAL_CONTA_CORRENTE)")),
                  open);
        // A payment reported under the account's own portfolio or under any other settles.
        for (const QString &wallet :
             {erp::Routines::SO_NUMERO(contas.Fields(3).AsString()), QStringLiteral("77")}) {
            // Both the account's own wallet digits and an unrelated wallet must resolve to a
            // settlement type and a bank history code, each read as a number above zero.
            const erp::ContaCorrenteRetorno r = routines.PPL_CONTA_CORRENTE_RETORNO(key, 0, wallet);
            EXPECT_GT(platform::VarToFloat(r.CODIGO_TIPO_BAIXA), 0) << wallet.toStdString();
            EXPECT_GT(platform::VarToFloat(r.CODIGO_HISTORICO_BANCARIO), 0) << wallet.toStdString();
        }
    }
    // Both demo companies own at least one account.
    EXPECT_EQ(companies.size(), 2);

    // The bank's numbers are digits and unique per bank.
    EXPECT_EQ(count(c, QStringLiteral("SELECT COUNT(*) FROM (SELECT CODIGO_BANCO, NUMERO_TITULO_BANCO FROM "
                                      "ORBIS_FIN.TITULO_RECEBER GROUP BY CODIGO_BANCO, NUMERO_TITULO_BANCO "
                                      "HAVING COUNT(*) > 1) d")),
              0);
    Query numeros(c, QStringLiteral("SELECT NUMERO_TITULO_BANCO FROM ORBIS_FIN.TITULO_RECEBER"));
    numeros.Open();
    for (numeros.First(); !numeros.Eof(); numeros.Next()) {
        const QString n = numeros.Fields(0).AsString();
        // The number must be non-empty and unchanged by SO_NUMERO; an empty value fails even
        // though SO_NUMERO would leave it unchanged.
        EXPECT_TRUE(!n.isEmpty() && erp::Routines::SO_NUMERO(n) == n) << n.toStdString();
    }

    // Rebates and due-date changes carry the complement their instruction asks for.
    Query complementos(
        c, QStringLiteral("SELECT i.COMPLEMENTO, ic.TIPO_COMPLEMENTO FROM ORBIS_FIN.INSTRUCAO_TITULO i "
                          "JOIN ORBIS_FIN.INSTRUCAO_COBRANCA ic "
                          "ON ic.CODIGO_INSTRUCAO_COBRANCA = i.CODIGO_INSTRUCAO_COBRANCA "
                          "WHERE ic.TIPO_COMPLEMENTO IS NOT NULL"));
    complementos.Open();
    QSet<QString> kinds;
    for (complementos.First(); !complementos.Eof(); complementos.Next()) {
        const QString value = complementos.Fields(0).AsString();
        const QString kind = complementos.Fields(1).AsString();
        kinds.insert(kind);
        // Kind N must parse as a number above zero; every other kind is parsed as a dd/MM/yyyy
        // date, which fails on an empty or malformed value.
        if (kind == u"N") {
            double amount = 0;
            EXPECT_TRUE(platform::TryStrToFloat(value, amount) && amount > 0) << value.toStdString();
        } else {
            EXPECT_TRUE(QDate::fromString(value, QStringLiteral("dd/MM/yyyy")).isValid())
                << value.toStdString();
        }
    }
    // The exact set shows that both kinds occur and that no third kind reached the date branch.
    EXPECT_EQ(kinds, (QSet<QString>{QStringLiteral("N"), QStringLiteral("D")}));
}

TEST_P(DemoData, storesValidDocumentsAndTheCityOfEveryPostalCode) {
    platform::Connection &c = connection();
    load(c);
    // Companies, clients, agencies and account guarantors in one list with their person type;
    // companies and agencies count as J.
    Query documentos(
        c, QStringLiteral("SELECT CNPJ, 'J' FROM ORBIS_FIS.EMPRESA UNION ALL "
                          "SELECT CNPJ, TIPO_PESSOA FROM ORBIS_FIN.CLIENTE UNION ALL "
                          "SELECT CNPJ, 'J' FROM ORBIS_FIN.AGENCIA UNION ALL "
                          "SELECT CPF_CNPJ_AVALISTA, TIPO_PESSOA_AVALISTA FROM ORBIS_FIN.CONTA_CORRENTE "
                          "WHERE CPF_CNPJ_AVALISTA IS NOT NULL"));
    documentos.Open();
    QSet<QString> kinds;
    for (documentos.First(); !documentos.Eof(); documentos.Next()) {
        const QString document = documentos.Fields(0).AsString();
        const QString kind = documentos.Fields(1).AsString();
        kinds.insert(kind);
        EXPECT_TRUE(validDocument(document)) << document.toStdString();
        // Type F must have 11 digits and any other type 14, so a valid 11-digit document stored
        // under type J still fails.
        EXPECT_EQ(erp::Routines::SO_NUMERO(document).size(), kind == u"F" ? 11 : 14)
            << document.toStdString();
    }
    // Both person types must appear, so both document lengths are exercised.
    EXPECT_EQ(kinds, (QSet<QString>{QStringLiteral("F"), QStringLiteral("J")}));

    // Counts the company and client postal codes, billing ones included when set, that have no
    // ORBIS.CEP row with both city and state; zero are expected.
    EXPECT_EQ(count(c, QStringLiteral(
                           "SELECT COUNT(*) FROM (SELECT CEP FROM ORBIS_FIS.EMPRESA UNION ALL "
                           "SELECT CEP FROM ORBIS_FIN.CLIENTE UNION ALL "
                           "SELECT CEP_COBRANCA FROM ORBIS_FIN.CLIENTE WHERE CEP_COBRANCA IS NOT NULL) u "
                           "WHERE NOT EXISTS (SELECT 1 FROM ORBIS.CEP p WHERE p.CEP = u.CEP "
                           "AND p.CIDADE IS NOT NULL AND p.UF IS NOT NULL)")),
              0);
    // At least one client carries a separate billing address.
    EXPECT_GT(count(c, QStringLiteral(
                           "SELECT COUNT(*) FROM ORBIS_FIN.CLIENTE WHERE ENDERECO_COBRANCA IS NOT NULL")),
              0);
}

TEST_P(DemoData, isTheSameInEveryDatabase) {
    // Fingerprint: the seven summary counts in one string, followed by each client CNPJ in
    // client-code order, all joined with |.
    auto fingerprint = [](platform::Connection &c) {
        const erp::DemoSummary s = load(c);
        Query q(c, QStringLiteral("SELECT CNPJ FROM ORBIS_FIN.CLIENTE ORDER BY CODIGO_CLIENTE"));
        q.Open();
        QStringList values{QStringLiteral("%1 %2 %3 %4 %5 %6 %7")
                               .arg(s.empresas)
                               .arg(s.bancos)
                               .arg(s.contas)
                               .arg(s.clientes)
                               .arg(s.titulos)
                               .arg(s.remessas)
                               .arg(s.instrucoes)};
        for (q.First(); !q.Eof(); q.Next())
            values << q.Fields(0).AsString();
        return values.join(u'|').toStdString();
    };
    // A second database built from the same test parameter; both loads must give the same
    // fingerprint, so two separate loads yield the same counts and documents.
    testsupport::TestDatabase other(GetParam(), true);
    EXPECT_EQ(fingerprint(connection()), fingerprint(other.connection()));
}

} // namespace
