// Title and account matching on the demo database plus a few rows of our own: which title a return
// line names (file key, bank number by digits, printed number), which account received it, and how
// a line is completed from the title, its account and the company's parameters.

#include "returns/Matching.h"

#include "erp/DemoData.h"
#include "platform/ClientDataSet.h"
#include "platform/Dialogs.h"
#include "platform/Errors.h"
#include "platform/Query.h"
#include "platform/Values.h"
#include "support/TestDatabase.h"

#include <QDate>
#include <gtest/gtest.h>
#include <initializer_list>
#include <utility>

namespace {

using platform::FieldType;
using platform::Query;

using Columns = std::initializer_list<std::pair<const char *, QVariant>>;

// Builds "INSERT INTO table (A,B) VALUES (:A,:B)" from the column list and binds each value by its
// name; for example {{"X", 1}, {"Y", 2}} gives "(X,Y) VALUES (:X,:Y)". Column names come from the
// literals of the test.
void insert(platform::Connection &c, const char *table, Columns columns) {
    QStringList names, params;
    for (const auto &[name, value] : columns) {
        names << QString::fromLatin1(name);
        params << u':' + QString::fromLatin1(name);
    }
    Query q(c, QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                   .arg(QString::fromLatin1(table), names.join(u','), params.join(u',')));
    for (const auto &[name, value] : columns)
        q.ParamByName(QString::fromLatin1(name)).setValue(value);
    q.ExecSQL();
}

// Runs a statement that returns no rows.
void exec(platform::Connection &c, const QString &sql) {
    Query q(c, sql);
    q.ExecSQL();
}

// First column of the first row, or a null QVariant when the query returns nothing.
QVariant scalar(platform::Connection &c, const QString &sql) {
    Query q(c, sql);
    q.Open();
    return q.IsEmpty() ? QVariant() : q.Fields(0).Value();
}

// Keys of our own rows: far above what the demo's sequences hand out.
constexpr double kContaA = 900101, kContaB = 900102;
constexpr double kEspecieA = 900201, kEspecieB = 900202;
constexpr double kAgencia990 = 900301, kAgencia748 = 900302;
constexpr double kTitulo = 900501;

// The discount date falls five days before the due date; the payment cases use dates on either
// side of it.
const QDate kVencimento(2030, 1, 15);
const QDate kDataDesconto(2030, 1, 10);

// Loads the demo data, commits it, then adds two accounts at the demo's bank 237 branch; each test
// then inserts its own titles through titulo.
class Matching : public testsupport::DatabaseTest {
protected:
    void SetUp() override {
        DatabaseTest::SetUp();
        // A skipped database run has no connection to prepare.
        if (IsSkipped()) return;
        platform::Connection &c = connection();
        // The demo data is committed so the lookups that follow see it.
        platform::Transaction t(c);
        erp::loadDemoData(c);
        t.commit();
        // Keys of the demo's bank 237 branch and wallet; scalar takes the first row returned.
        agencia237 = scalar(
            c, QStringLiteral("SELECT SEQUENCIAL_AGENCIA FROM ORBIS_FIN.AGENCIA WHERE CODIGO_BANCO = 237"));
        carteira237 = scalar(
            c, QStringLiteral("SELECT CODIGO_CARTEIRA FROM ORBIS_FIN.CARTEIRA WHERE CODIGO_BANCO = 237"));
        // Two accounts of our own at the Bradesco branch, with a collection kind each in its wallet
        // (carteira 09, the company prints the boleto).
        for (const auto &[conta, especie, numero] :
             {std::tuple{kContaA, kEspecieA, "1234567"}, std::tuple{kContaB, kEspecieB, "7654321"}}) {
            // Both accounts share the branch and differ by number, so a title's account can be
            // told apart by account alone.
            insert(c, "ORBIS_FIN.CONTA_CORRENTE",
                   {{"SEQUENCIAL_CONTA_CORRENTE", conta},
                    {"SEQUENCIAL_AGENCIA", agencia237},
                    {"CODIGO_EMPRESA", 1},
                    {"NUMERO_CONTA", QString::fromLatin1(numero)},
                    {"DIGITO", QStringLiteral("4")},
                    {"ATIVA", QStringLiteral("S")}});
            // A collection kind ties each account to the bank 237 wallet.
            insert(c, "ORBIS_FIN.ESPECIE_COBRANCA",
                   {{"ID_ESPECIE_COBRANCA", especie},
                    {"SEQUENCIAL_CONTA_CORRENTE", conta},
                    {"CODIGO_CARTEIRA", carteira237}});
        }
    }

    // Inserts a title of company 1, bank 237, account A, kind A, value 100 and number "T-<key>",
    // then applies each extra column with its own UPDATE, so extras override those defaults (for
    // example CODIGO_EMPRESA 2 or SEQUENCIAL_CONTA_CORRENTE kContaB).
    void titulo(double key, Columns extra) {
        Query q(connection(),
                QStringLiteral(
                    "INSERT INTO ORBIS_FIN.TITULO_RECEBER (SEQUENCIAL_TITULO_RECEBER, CODIGO_EMPRESA, "
                    "CODIGO_EMPRESA_LOCAL, CODIGO_BANCO, SEQUENCIAL_CONTA_CORRENTE, ID_ESPECIE_COBRANCA, "
                    "NUMERO_TITULO, VALOR) VALUES (:K, 1, 1, 237, :C, :E, :N, 100)"));
        q.ParamByName(QStringLiteral("K")).setAsFloat(key);
        q.ParamByName(QStringLiteral("C")).setAsFloat(kContaA);
        q.ParamByName(QStringLiteral("E")).setAsFloat(kEspecieA);
        // The key goes through an integer so the number is plain digits: 900501 gives "T-900501",
        // as checked further down.
        q.ParamByName(QStringLiteral("N")).setAsString(QStringLiteral("T-%1").arg(qint64(key)));
        q.ExecSQL();
        for (const auto &[name, value] : extra) {
            Query u(connection(), QStringLiteral("UPDATE ORBIS_FIN.TITULO_RECEBER SET %1 = :V "
                                                 "WHERE SEQUENCIAL_TITULO_RECEBER = :K")
                                      .arg(QString::fromLatin1(name)));
            u.ParamByName(QStringLiteral("V")).setValue(value);
            u.ParamByName(QStringLiteral("K")).setAsFloat(key);
            u.ExecSQL();
        }
    }

    // Keys of the demo's bank 237 branch and wallet, read once in SetUp.
    QVariant agencia237, carteira237;
};
COBRANCA_DATABASE_TEST_SUITE(Matching);

// ================================================================ titles

TEST_P(Matching, titleTriesFileKeyThenDigitsOnTheAccountThenPrintedNumberThenDigitsOnAnyAccount) {
    // Same digits as 900002 below, on account A; 900002 carries leading zeros and account B.
    titulo(900001, {{"NUMERO_TITULO_BANCO", QStringLiteral("12345")}});
    titulo(900002,
           {{"NUMERO_TITULO_BANCO", QStringLiteral("0012345")}, {"SEQUENCIAL_CONTA_CORRENTE", kContaB}});
    // A title of bank 341: reachable by its key but never by number from a bank 237 line.
    titulo(900003, {{"NUMERO_TITULO_BANCO", QStringLiteral("55555")}, {"CODIGO_BANCO", 341}});
    // Carteira 09, number 124: Bradesco prints 00000000124 and check digit 7.
    titulo(900004, {{"NUMERO_TITULO_BANCO", QStringLiteral("00000000124")}});
    // Its digits equal 900004's printed number with the check digit, so the two rules disagree on
    // "000000001247".
    titulo(900005, {{"NUMERO_TITULO_BANCO", QStringLiteral("1247")}, {"SEQUENCIAL_CONTA_CORRENTE", kContaB}});
    // Bank 1 title collected through correspondent bank 237; matched by the digits 7771.
    titulo(900006, {{"NUMERO_TITULO_BANCO", QStringLiteral("777-1")},
                    {"CODIGO_BANCO", 1},
                    {"BANCO_CORRESPONDENTE", 237}});
    // Settled: found by its digits, never by the number it would print (000000001255).
    titulo(900007,
           {{"NUMERO_TITULO_BANCO", QStringLiteral("00000000125")}, {"DATA_BAIXA", QDate(2024, 1, 2)}});
    // Correspondent account: counts as the title's account.
    titulo(900008, {{"NUMERO_TITULO_BANCO", QStringLiteral("8888")}, {"SEQ_CONTA_CORRESPONDENTE", kContaB}});

    // chave is the key read with the file, nosso the bank number on the line, conta the line's
    // account (0 for none); expected 0 means no title.
    struct Case {
        const char *name;
        double chave;
        const char *nosso;
        double conta;
        double expected;
    };
    // The rows are ordered to show each rule's precedence: the file key, then digits on the
    // account, then the printed number, then digits on any account.
    const Case cases[] = {
        {"existing file key wins, even of another bank", 900003, "12345", 0, 900003},
        {"missing file key falls back to the number", 999999, "12345", 0, 900001},
        {"separator and leading zeros match by digits", 0, "00-012.345", 0, 900001},
        {"account filter picks that account's title", 0, "12345", kContaB, 900002},
        {"no title on the account: any account", 0, "12345", 424242, 900001},
        {"printed number with check digit before digits on any account", 0, "000000001247", kContaA, 900004},
        {"digits come before the printed number", 0, "000000001247", 0, 900005},
        {"correspondent bank", 0, "7771", 0, 900006},
        {"correspondent account", 0, "8888", kContaB, 900008},
        {"another bank's title is not found by number", 0, "55555", 0, 0},
        {"settled title by digits", 0, "125", kContaA, 900007},
        {"settled title not by printed number", 0, "000000001255", kContaA, 0},
        {"no number, no title", 0, "", 0, 0},
    };
    // Scripted dialogs count processMessages calls, checked after the loop.
    platform::ScriptedDialogs d;
    platform::DialogsScope scope(d);
    returns::Matching m(connection());
    // One Matching serves every row, so anything it reads on the first lookup is reused by the
    // rest.
    for (const Case &k : cases)
        EXPECT_EQ(m.LocalizaSequencialTitulo(237, k.chave, QString::fromLatin1(k.nosso), k.conta), k.expected)
            << k.name;
    // The lookups run inside the import's transaction: they never let the event loop run.
    EXPECT_EQ(d.processMessagesCalls, 0);
}

TEST_P(Matching, theDigitMatchTakesTheTitleOfTheLinesAccountBeforeALowerKeyOfAnother) {
    // The same bank number on two accounts and a correspondent's; the line's account holds the
    // highest key.
    titulo(900011,
           {{"NUMERO_TITULO_BANCO", QStringLiteral("904711")}, {"SEQUENCIAL_CONTA_CORRENTE", kContaB}});
    // Digits "00904711" match "904711" once leading zeros go; its correspondent account 424242
    // lets that account find it.
    titulo(900012, {{"NUMERO_TITULO_BANCO", QStringLiteral("00-904711")},
                    {"SEQUENCIAL_CONTA_CORRENTE", kContaB},
                    {"SEQ_CONTA_CORRESPONDENTE", 424242}});
    // Account A's title has the highest key, so the account rule, not the lowest key, must pick
    // it.
    titulo(900013, {{"NUMERO_TITULO_BANCO", QStringLiteral("904711")}});
    const struct {
        const char *name;
        double conta, expected;
    } cases[] = {
        {"the line's account", kContaA, 900013},
        {"another account", kContaB, 900011},
        {"an account known only as the correspondent's", 424242, 900012},
        {"an account with no such number: the lowest key of any", 900999, 900011},
        {"no account: the lowest key of any", 0, 900011},
    };
    // Each row varies only the line's account; the number is always 904711.
    returns::Matching m(connection());
    for (const auto &k : cases)
        EXPECT_EQ(m.LocalizaSequencialTitulo(237, 0, QStringLiteral("904711"), k.conta), k.expected)
            << k.name;
}

TEST_P(Matching, titlesAreFoundOnlyAmongTheCompanysAndItsBranches) {
    platform::Connection &c = connection();
    // Company 3 is a branch of company 1; company 2 stands apart.
    insert(c, "ORBIS_FIS.EMPRESA",
           {{"CODIGO_EMPRESA", 3}, {"RAZAO_SOCIAL", QStringLiteral("FILIAL")}, {"CODIGO_EMPRESA_MATRIZ", 1}});
    // Company 2 stands apart from company 1: this title must stay hidden from company 1 by every
    // kind of lookup.
    titulo(900021, {{"NUMERO_TITULO_BANCO", QStringLiteral("902121")},
                    {"IDENTIFICADOR_TITULO_BANCO", 902121},
                    {"CODIGO_EMPRESA", 2}});
    // Company 3 is company 1's branch, so company 1 finds this title.
    titulo(900022, {{"NUMERO_TITULO_BANCO", QStringLiteral("903131")},
                    {"IDENTIFICADOR_TITULO_BANCO", 903131},
                    {"CODIGO_EMPRESA", 3}});
    // Carteira 09, number 126: Bradesco prints 00000000126 and check digit 3.
    titulo(900023, {{"NUMERO_TITULO_BANCO", QStringLiteral("00000000126")}, {"CODIGO_EMPRESA", 2}});

    // Chooses which lookup a row drives: key, key after LeTitulos, number by digits or printed, or
    // factoring identifier.
    enum Busca { Chave, ChaveLidaComOArquivo, Digitos, Impresso, Identificador };
    const struct {
        const char *name;
        double empresa;
        Busca busca;
        double titulo;
        const char *numero;
        double expected;
    } cases[] = {
        {"another company's key", 1, Chave, 900021, "", 0},
        {"another company's key read with the file", 1, ChaveLidaComOArquivo, 900021, "", 0},
        {"another company's number by digits", 1, Digitos, 0, "902121", 0},
        {"another company's printed number", 1, Impresso, 0, "000000001263", 0},
        {"another company's identifier", 1, Identificador, 0, "902121", 0},
        {"a branch's key", 1, Chave, 900022, "", 900022},
        {"a branch's key read with the file", 1, ChaveLidaComOArquivo, 900022, "", 900022},
        {"a branch's number by digits", 1, Digitos, 0, "903131", 900022},
        {"a branch's identifier", 1, Identificador, 0, "903131", 900022},
        {"the company's own key", 2, Chave, 900021, "", 900021},
        {"the company's own number by digits", 2, Digitos, 0, "902121", 900021},
        {"the company's own printed number", 2, Impresso, 0, "000000001263", 900023},
        {"the head office's title is not the branch's", 3, Digitos, 0, "12345", 0},
        {"no company: any title", 0, Digitos, 0, "902121", 900021},
    };
    // A company 1 title inserted after the rows are built; the branch (company 3) must not find it
    // by "12345".
    titulo(900024, {{"NUMERO_TITULO_BANCO", QStringLiteral("12345")}});
    for (const auto &k : cases) {
        // A fresh Matching per row, since setEmpresa and LeTitulos change its state.
        returns::Matching m(c);
        m.setEmpresa(k.empresa);
        double found = 0;
        switch (k.busca) {
        case ChaveLidaComOArquivo:
            // Reads the titles first, then falls through to the same key lookup, so reading with
            // the file must apply the same company filter.
            m.LeTitulos({k.titulo});
            [[fallthrough]];
        case Chave:
            found = m.LocalizaSequencialTitulo(237, k.titulo, QString(), 0);
            break;
        case Digitos:
        case Impresso:
            // The line's account is A, the account every title here was inserted with.
            found = m.LocalizaSequencialTitulo(237, 0, QString::fromLatin1(k.numero), kContaA);
            break;
        case Identificador:
            // Looks up by IDENTIFICADOR_TITULO_BANCO, parsed from the text.
            found = m.LocalizaTituloFactoring(237, QString::fromLatin1(k.numero));
            break;
        }
        EXPECT_EQ(found, k.expected) << k.name;
    }
}

TEST_P(Matching, titlesAddedAfterTheFirstLookupAreSeenAfterReset) {
    returns::Matching m(connection());
    EXPECT_EQ(m.LocalizaSequencialTitulo(237, 0, QStringLiteral("424242"), 0), 0);
    titulo(900701, {{"NUMERO_TITULO_BANCO", QStringLiteral("424242")}});
    // Still 0: what Matching read at the first lookup is kept until reset.
    EXPECT_EQ(m.LocalizaSequencialTitulo(237, 0, QStringLiteral("424242"), 0), 0);
    m.reset();
    EXPECT_EQ(m.LocalizaSequencialTitulo(237, 0, QStringLiteral("424242"), 0), 900701);
}

TEST_P(Matching, factoringIdentifierFindsTheFirstTitleByKey) {
    // Inserted in descending key order, so the lookup must pick 900601 by key, not by insertion.
    titulo(900602, {{"IDENTIFICADOR_TITULO_BANCO", 555}});
    titulo(900601, {{"IDENTIFICADOR_TITULO_BANCO", 555}});
    returns::Matching m(connection());
    // Matching identifier, unknown, zero, negative, non-numeric and empty text; all but the first
    // find nothing.
    const std::pair<const char *, double> cases[] = {
        {"555", 900601}, {"556", 0}, {"0", 0}, {"-555", 0}, {"abc", 0}, {"", 0},
    };
    for (const auto &[identificador, expected] : cases)
        EXPECT_EQ(m.LocalizaTituloFactoring(237, QString::fromLatin1(identificador)), expected)
            << identificador;
}

// ================================================================ accounts

TEST_P(Matching, accountStepsInOrder) {
    platform::Connection &c = connection();
    // Branches of banks 990 and 748, so the account rules can be told apart by bank.
    insert(c, "ORBIS_FIN.AGENCIA",
           {{"SEQUENCIAL_AGENCIA", kAgencia990}, {"CODIGO_BANCO", 990}, {"CODIGO_AGENCIA", 4321}});
    insert(c, "ORBIS_FIN.AGENCIA",
           {{"SEQUENCIAL_AGENCIA", kAgencia748}, {"CODIGO_BANCO", 748}, {"CODIGO_AGENCIA", 1234}});
    // Inserts an active account with number and digit, then sets each extra column with an UPDATE.
    auto conta = [&](double key, double agencia, const char *numero, const char *digito, Columns extra) {
        insert(c, "ORBIS_FIN.CONTA_CORRENTE",
               {{"SEQUENCIAL_CONTA_CORRENTE", key},
                {"SEQUENCIAL_AGENCIA", agencia},
                {"NUMERO_CONTA", QString::fromLatin1(numero)},
                {"DIGITO", QString::fromLatin1(digito)},
                {"ATIVA", QStringLiteral("S")}});
        for (const auto &[name, value] : extra) {
            Query u(c, QStringLiteral(
                           "UPDATE ORBIS_FIN.CONTA_CORRENTE SET %1 = :V WHERE SEQUENCIAL_CONTA_CORRENTE = :K")
                           .arg(QString::fromLatin1(name)));
            u.ParamByName(QStringLiteral("V")).setValue(value);
            u.ParamByName(QStringLiteral("K")).setAsFloat(key);
            u.ExecSQL();
        }
    };
    // Credits go to 900402 and the account is marked as pledged collection (1); looking it up
    // yields 900402 with 900401 as original.
    conta(900401, kAgencia990, "0012345", "6", {{"SEQ_CONTA_CREDITO", 900402}, {"COBRANCA_CAUCIONADA", 1}});
    conta(900402, kAgencia990, "99999", "0", {});
    // Inactive, so never found.
    conta(900403, kAgencia990, "44444", "1", {{"ATIVA", QStringLiteral("N")}});
    conta(900404, kAgencia990, "3210", "7", {});
    // The identification's digits read 0001000888; matched by the number 1000888 once leading
    // zeros are dropped.
    conta(900405, kAgencia990, "5550", "2",
          {{"IDENTIFICACAO_EMPRESA_COBRANCA", QStringLiteral("AG.0001/000.888-X")}});
    // This beneficiary code is on a bank 990 account, where the code is not used for lookup.
    conta(900406, kAgencia990, "X-12", "3", {{"CODIGO_CEDENTE", 9912399}});
    conta(900407, kAgencia990, "60606", "5", {{"CODIGO_EMPRESA_BANCO", 777}});
    // Twenty digits: the two identifications differ below what a double can tell apart.
    conta(900408, kAgencia990, "81", "1",
          {{"IDENTIFICACAO_EMPRESA_COBRANCA", QStringLiteral("12345678901234567891")}});
    conta(900409, kAgencia990, "82", "1",
          {{"IDENTIFICACAO_EMPRESA_COBRANCA", QStringLiteral("12345678901234567890")}});
    // Bank 748 is the bank whose beneficiary code finds an account.
    conta(900410, kAgencia748, "777888", "9", {{"CODIGO_CEDENTE", 9912399}});
    // Titles of account 900404 in wallet 9 settle in account 900402.
    insert(c, "ORBIS_FIN.CONTA_CORRENTE_RETORNO",
           {{"ID_CONTA_CORRENTE_RETORNO", 900801},
            {"SEQUENCIAL_CONTA_CORRENTE", 900404},
            {"CODIGO_CARTEIRA_BANCO", 9},
            {"SEQUENCIAL_CONTA_LIQUIDACAO", 900402}});

    // banco, numero (account number as a number), identificacao and chaveInicial (a key read
    // before) describe the line; carteira is its wallet; conta, original and caucionada are the
    // expected results.
    struct Case {
        const char *name;
        double banco, numero;
        const char *identificacao;
        double chaveInicial, carteira;
        double conta, original, caucionada;
    };
    // Worked rows: 12345 matches "0012345" once leading zeros go; 32107 is account 3210 followed
    // by its digit 7; wallet 9 on 900404 swaps in settlement account 900402 but keeps 900404 as
    // original.
    const Case cases[] = {
        {"known key gives its credit account", 990, 0, "", 900401, 0, 900402, 900401, 1},
        {"known key of any bank", 990, 0, "", 900410, 0, 900410, 900410, 0},
        {"number without leading zeros, credit account", 990, 12345, "", 0, 0, 900402, 900401, 1},
        {"inactive account is not found", 990, 44444, "", 0, 0, 0, 0, 0},
        {"company code at the bank", 990, 0, "777", 0, 0, 900407, 900407, 0},
        {"digits of the identification", 990, 0, "1000888", 0, 0, 900405, 900405, 0},
        {"long identification compared exactly", 990, 0, "12345678901234567890", 0, 0, 900409, 900409, 0},
        {"number comes before company code", 990, 60606, "1000888", 0, 0, 900407, 900407, 0},
        {"number followed by digit", 990, 32107, "", 0, 0, 900404, 900404, 0},
        {"wallet's settlement account replaces the found one", 990, 3210, "", 0, 9, 900402, 900404, 0},
        {"another wallet keeps the found account", 990, 3210, "", 0, 5, 900404, 900404, 0},
        {"beneficiary code only for Sicredi", 990, 9912399, "", 0, 0, 0, 0, 0},
        {"Sicredi beneficiary code", 748, 9912399, "", 0, 0, 900410, 900410, 0},
        {"another bank's account number", 990, 777888, "", 0, 0, 0, 0, 0},
    };
    returns::Matching m(c);
    for (const Case &k : cases) {
        const returns::ContaLocalizada r = m.LocalizaChaveConta(
            k.banco, k.numero, QString::fromLatin1(k.identificacao), 0, k.chaveInicial, k.carteira);
        EXPECT_EQ(r.conta, k.conta) << k.name;
        EXPECT_EQ(r.contaOriginal, k.original) << k.name;
        // An absent pledge flag counts as 0.
        EXPECT_EQ(r.caucionada.value_or(0), k.caucionada) << k.name;
    }
}

// ================================================================ completing a line

// A return line as the importers hand it over: inserted, not yet posted.
class Linha {
public:
    // A one-row dataset with the columns BuscaDadosTitulo reads and fills; the row is appended and
    // left in insert state, as the importers hand it over.
    Linha() {
        using enum FieldType;
        data.CreateDataSet({{QStringLiteral("CODIGO_EMPRESA"), Float},
                            {QStringLiteral("CODIGO_OCORRENCIA"), Float},
                            {QStringLiteral("DESCRICAO_OCORRENCIA"), String, 255},
                            {QStringLiteral("CARTEIRA_BANCO"), Float},
                            {QStringLiteral("CARTEIRA_TITULO"), Float},
                            {QStringLiteral("NUMERO_TITULO"), String, 30},
                            {QStringLiteral("NUMERO_CONTA_CORRENTE"), String, 20},
                            {QStringLiteral("DIGITO_CONTA_CORRENTE"), String, 2},
                            {QStringLiteral("NUMERO_AGENCIA"), String, 10},
                            {QStringLiteral("DIGITO_AGENCIA"), String, 2},
                            {QStringLiteral("DATA_MOVIMENTO"), DateTime},
                            {QStringLiteral("DATA_CREDITO"), DateTime},
                            {QStringLiteral("DATA_OPERACAO"), DateTime},
                            {QStringLiteral("DATA_VENCIMENTO"), DateTime},
                            {QStringLiteral("VENCIDO"), Integer},
                            {QStringLiteral("VALOR_PAGO"), Float},
                            {QStringLiteral("VALOR_ACRESCIMO"), Float},
                            {QStringLiteral("VALOR_DESCONTO"), Float},
                            {QStringLiteral("VALOR_BRUTO"), Float},
                            {QStringLiteral("VALOR_TITULO"), Float},
                            {QStringLiteral("CONTA_ACRESCIMO1"), Float},
                            {QStringLiteral("CONTA_DESCONTO1"), Float},
                            {QStringLiteral("CODIGO_TIPO_BAIXA"), Float},
                            {QStringLiteral("CODIGO_HISTORICO"), Float},
                            {QStringLiteral("CODIGO_ESPECIE_MOVIMENTO"), String, 5},
                            {QStringLiteral("ATUALIZA_NOSSO_NUMERO"), Integer},
                            {QStringLiteral("OBS_IMPORTACAO"), String, 1000}});
        // Baseline: occurrence 6, 50 paid, no gross, discount or surcharge, moved on 11 January
        // 2030.
        data.Append();
        set("CODIGO_OCORRENCIA", 6); // Bradesco's "LIQUIDACAO NORMAL"
        set("VALOR_PAGO", 50.0);
        set("VALOR_BRUTO", 0.0);
        set("VALOR_DESCONTO", 0.0);
        set("VALOR_ACRESCIMO", 0.0);
        set("DATA_MOVIMENTO", QDate(2030, 1, 11));
    }
    // DateTime columns take a QDateTime, so a QDate becomes midnight of that day; any other value,
    // including a null one, is set as it is.
    void set(const char *name, const QVariant &value) {
        platform::Field &f = data.FieldByName(QString::fromLatin1(name));
        if (value.typeId() == QMetaType::QDate)
            f.setAsDateTime(QDateTime(value.toDate(), QTime(0, 0)));
        else
            f.setValue(value);
    }
    QVariant operator[](const char *name) { return data.FieldByName(QString::fromLatin1(name)).Value(); }
    double number(const char *name) { return data.FieldByName(QString::fromLatin1(name)).AsFloat(); }
    QString text(const char *name) { return data.FieldByName(QString::fromLatin1(name)).AsString(); }

    platform::ClientDataSet data;
};

// Completes the line against bank 237, with account A as both line and original account unless
// given.
bool busca(returns::Matching &m, Linha &linha, double titulo, double conta = kContaA,
           double original = kContaA) {
    return m.BuscaDadosTitulo(linha.data, 237, conta, original, titulo, true, true, true, true, true);
}

TEST_P(Matching, paymentSplitsIntoSettledValueDiscountAndSurcharge) {
    const QVariant desconto2{2.0}, prazo{kDataDesconto};
    titulo(kTitulo, {{"DESCONTO", desconto2}, {"DATA_DESCONTO", prazo}});
    // Value 100.25, so a 2% discount (2.005) shows how halves round.
    titulo(900502, {{"VALOR", 100.25}, {"DESCONTO", desconto2}, {"DATA_DESCONTO", prazo}});
    // A receipt of 40 already recorded leaves 60 to pay on this title.
    titulo(900503, {{"DESCONTO", desconto2}, {"DATA_DESCONTO", prazo}});
    titulo(900504, {});
    insert(connection(), "ORBIS_FIN.RECEBIMENTO_TITULO",
           {{"ID_RECEBIMENTO_TITULO", 900901}, {"SEQUENCIAL_TITULO_RECEBER", 900503}, {"VALOR_BRUTO", 40.0}});

    struct Case {
        const char *name;
        double titulo, pago;
        QDate movimento;
        double valorTitulo, desconto, acrescimo, bruto;
    };
    // dentro falls before the 10 January discount date, fora after it.
    const QDate dentro(2030, 1, 5), fora(2030, 1, 11);
    // Traced: 105.50 paid on 100 leaves a 5.50 surcharge; 99 within the period takes only the
    // missing 1; 97 takes the full 2 and gross becomes 99 = 97 + 2; 98.25 on 100.25 takes 2.005
    // rounded to 2.00; 58.80 on the 60 left takes the 1.20 difference.
    const Case cases[] = {
        {"overpaid: the excess is surcharge", kTitulo, 105.50, dentro, 100, 0, 5.50, 100},
        {"within the discount period: percentage discount", kTitulo, 98.00, kDataDesconto, 100, 2, 0, 100},
        {"paid in full within the discount period takes no discount", kTitulo, 100, dentro, 100, 0, 0, 100},
        {"within the discount period: never more than was left unpaid", kTitulo, 99, dentro, 100, 1, 0, 100},
        {"within the discount period: paid less than the discounted value", kTitulo, 97, dentro, 100, 2, 0,
         99},
        {"underpaid after the discount date: difference is discount", kTitulo, 90, fora, 100, 10, 0, 100},
        {"underpaid without a discount date", 900504, 95, dentro, 100, 5, 0, 100},
        {"paid in full", kTitulo, 100, fora, 100, 0, 0, 100},
        {"nothing paid", kTitulo, 0, fora, 100, 0, 0, 0},
        {"discount rounds half to even", 900502, 98.25, dentro, 100.25, 2.00, 0, 100.25},
        {"a title with a receipt earns no discount", 900503, 58.80, dentro, 60, 1.20, 0, 60},
    };
    returns::Matching m(connection());
    for (const Case &k : cases) {
        Linha linha;
        linha.set("VALOR_PAGO", k.pago);
        linha.set("DATA_MOVIMENTO", k.movimento);
        EXPECT_TRUE(busca(m, linha, k.titulo)) << k.name;
        EXPECT_EQ(linha.number("VALOR_TITULO"), k.valorTitulo) << k.name;
        EXPECT_EQ(linha.number("VALOR_DESCONTO"), k.desconto) << k.name;
        EXPECT_EQ(linha.number("VALOR_ACRESCIMO"), k.acrescimo) << k.name;
        // The paid amount is never altered, only split.
        EXPECT_EQ(linha.number("VALOR_PAGO"), k.pago) << k.name;
        EXPECT_EQ(linha.number("VALOR_BRUTO"), k.bruto) << k.name;
    }
}

TEST_P(Matching, lineTakesTitleAccountAndParametersWithTheWalletsSettings) {
    titulo(kTitulo, {{"NUMERO_TITULO_BANCO", QStringLiteral(".")}, {"DATA_VENCIMENTO", kVencimento}});
    // The account's wallet 9 has its own bank history and settlement type.
    insert(connection(), "ORBIS_FIN.CONTA_CORRENTE_RETORNO",
           {{"ID_CONTA_CORRENTE_RETORNO", 900802},
            {"SEQUENCIAL_CONTA_CORRENTE", kContaA},
            {"CODIGO_CARTEIRA_BANCO", 9},
            {"CODIGO_HISTORICO_BANCARIO", 102},
            {"CODIGO_TIPO_BAIXA", 3}});
    // The branch's code and digit are read from the demo so the expectations follow it.
    const QVariant agencia =
        scalar(connection(),
               QStringLiteral("SELECT CODIGO_AGENCIA FROM ORBIS_FIN.AGENCIA WHERE CODIGO_BANCO = 237"));
    const QString digitoAgencia =
        scalar(connection(), QStringLiteral("SELECT DIGITO FROM ORBIS_FIN.AGENCIA WHERE CODIGO_BANCO = 237"))
            .toString();

    returns::Matching m(connection());
    // Wallet 9 has its own row, giving history 102 and settlement type 3; wallet 5 has none and
    // gets 101 and 1.
    for (const auto &[carteira, historico, tipoBaixa] : {std::tuple{9, 102, 3}, std::tuple{5, 101, 1}}) {
        Linha linha;
        linha.set("CARTEIRA_BANCO", carteira);
        EXPECT_TRUE(busca(m, linha, kTitulo));
        EXPECT_EQ(linha.number("CODIGO_HISTORICO"), historico) << carteira;
        EXPECT_EQ(linha.number("CODIGO_TIPO_BAIXA"), tipoBaixa) << carteira;
        EXPECT_EQ(linha.text("CODIGO_ESPECIE_MOVIMENTO"), u"C"); // of the parameters' history
        EXPECT_EQ(linha.text("DESCRICAO_OCORRENCIA"), u"LIQUIDACAO");
        EXPECT_EQ(linha["DATA_VENCIMENTO"].toDateTime().date(), kVencimento);
        EXPECT_EQ(linha.number("CARTEIRA_TITULO"), carteira237.toDouble());
        EXPECT_EQ(linha.number("CODIGO_EMPRESA"), 1);
        // Ledger accounts for surcharge and discount, taken from company 1's parameters in the
        // demo data.
        EXPECT_EQ(linha.number("CONTA_ACRESCIMO1"), 311020);
        EXPECT_EQ(linha.number("CONTA_DESCONTO1"), 412010);
        EXPECT_EQ(linha.text("NUMERO_TITULO"), u"T-900501");
        EXPECT_EQ(linha.number("ATUALIZA_NOSSO_NUMERO"), 1);
        EXPECT_EQ(linha.text("NUMERO_CONTA_CORRENTE"), u"1234567");
        EXPECT_EQ(linha.text("DIGITO_CONTA_CORRENTE"), u"4");
        // The branch number is expected as the integer's digits, with no leading zeros.
        EXPECT_EQ(linha.text("NUMERO_AGENCIA"), QString::number(agencia.toLongLong()));
        EXPECT_EQ(linha.text("DIGITO_AGENCIA"), digitoAgencia);
        EXPECT_TRUE(linha["OBS_IMPORTACAO"].isNull());
    }
}

TEST_P(Matching, remarksForWhatWasNotFound) {
    titulo(kTitulo, {{"DATA_VENCIMENTO", kVencimento}});
    struct Case {
        const char *name;
        double titulo, conta, ocorrencia;
        bool result;
        QString obs;
        bool valores; // the money columns were completed
    };
    // Each row leaves out a different part: both keys, the occurrence in the bank's grid, the
    // title, the account.
    const Case cases[] = {
        {"neither title nor account", 999999, 999998, 6, false,
         QStringLiteral("Chave Tít(999999) Chave Conta Corrente(999998) não encontrados!"), false},
        {"occurrence unknown to the bank's grid", kTitulo, kContaA, 77, true,
         QStringLiteral("Chave Tít(900501) - Código Instrução (77) Não Cadastrado para esse Banco. Por favor "
                        "Verifique no cadasro de Instrução Cobrança, Grade Instrução Banco !"),
         false},
        {"title missing", 999999, kContaA, 6, false, QStringLiteral("Chave Tít(999999) não encontrado!"),
         false},
        {"account missing", kTitulo, 999998, 6, false,
         QStringLiteral("Chave Conta Corrente(999998) não encontrados!"), true},
    };
    returns::Matching m(connection());
    for (const Case &k : cases) {
        Linha linha;
        linha.set("CODIGO_OCORRENCIA", k.ocorrencia);
        EXPECT_EQ(busca(m, linha, k.titulo, k.conta), k.result) << k.name;
        EXPECT_EQ(linha.text("OBS_IMPORTACAO"), k.obs) << k.name;
        // Gross is filled (100) only when the money columns were completed; paid stays at the 50
        // of the baseline.
        EXPECT_EQ(linha.number("VALOR_BRUTO"), k.valores ? 100 : 0) << k.name;
        EXPECT_EQ(linha.number("VALOR_PAGO"), 50) << k.name;
    }

    // A missing title with a known account: overdue from an empty due date, the account shown.
    Linha linha;
    // Default account A is known and the title is not.
    EXPECT_FALSE(busca(m, linha, 999999));
    // With no due date the line is marked overdue.
    EXPECT_EQ(linha.number("VENCIDO"), 1);
    EXPECT_TRUE(linha["DATA_VENCIMENTO"].isNull());
    EXPECT_EQ(linha.text("NUMERO_CONTA_CORRENTE"), u"1234567");
    EXPECT_EQ(linha.number("ATUALIZA_NOSSO_NUMERO"), 0);
}

TEST_P(Matching, overdueAgainstOperationThenOccurrenceThenCreditDate) {
    titulo(kTitulo, {{"DATA_VENCIMENTO", kVencimento}});
    struct Case {
        const char *name;
        QDate operacao, movimento, credito;
        int vencido;
    };
    const QDate antes(2030, 1, 14), depois(2030, 1, 16);
    // Traced: with an operation date it alone is compared, so 14 January is not overdue although
    // the other dates are the 16th; only the 16th of any first present date is overdue.
    const Case cases[] = {
        {"operation after due date", depois, antes, antes, 1},
        {"operation date wins over occurrence date", antes, depois, depois, 0},
        {"on the due date is not overdue", kVencimento, depois, depois, 0},
        {"occurrence date when no operation date", {}, depois, antes, 1},
        {"occurrence before due date", {}, antes, depois, 0},
        {"credit date when neither", {}, {}, depois, 1},
        {"no date at all", {}, {}, {}, 0},
    };
    returns::Matching m(connection());
    for (const Case &k : cases) {
        Linha linha;
        // A null QVariant leaves the date empty, so the next date in order is used.
        linha.set("DATA_OPERACAO", k.operacao.isValid() ? QVariant(k.operacao) : QVariant());
        linha.set("DATA_MOVIMENTO", k.movimento.isValid() ? QVariant(k.movimento) : QVariant());
        linha.set("DATA_CREDITO", k.credito.isValid() ? QVariant(k.credito) : QVariant());
        // The result is not checked; only VENCIDO is.
        busca(m, linha, kTitulo);
        EXPECT_EQ(linha.number("VENCIDO"), k.vencido) << k.name;
    }
}

TEST_P(Matching, discountByRebateWithoutRebateInstructionRefusesWithoutShowingAnything) {
    // The refusal comes inside the import's transaction: it is raised with its text, and the import
    // shows it once the transaction is undone.
    titulo(kTitulo, {});
    // Removes company 1's rebate instruction, so a discount by rebate cannot be carried out.
    exec(connection(), QStringLiteral("UPDATE ORBIS_FIN.PARAMETROS SET INSTRUCAO_ABATIMENTO_COBRANCA = NULL "
                                      "WHERE CODIGO_EMPRESA = 1"));
    platform::ScriptedDialogs d;
    platform::DialogsScope scope(d);
    returns::Matching m(connection());
    Linha linha;
    try {
        busca(m, linha, kTitulo);
        // Reached only if no refusal was raised.
        ADD_FAILURE() << "completed a line the company's settings forbid";
    } catch (const returns::RecusaDosParametros &e) {
        EXPECT_EQ(
            e.mensagem(),
            QStringLiteral("Nos parametros financeiros foi informado que quando houver desconto terá que "
                           "gerar uma instrução de abatimento porém a mesma não foi configurada, por "
                           "favor, informe-a na aba \"Cobrança, quadro Arquivos Remessa/Retorno, campo "
                           "Forma de Desconto"));
    }
    // The refusal reached the test without any dialog being shown.
    EXPECT_TRUE(d.shown.empty());
    // The line was left as it was handed over.
    EXPECT_EQ(linha.number("VALOR_BRUTO"), 0); // nothing completed
}

// ================================================================ instructions and wallet

TEST_P(Matching, bankOccurrencesMapToInstructionsAndSettlement) {
    returns::Matching m(connection());
    struct Case {
        double ocorrencia, banco, instrucao, liquida;
    };
    // Occurrences 6 and 15 at bank 237 map to instruction 21 and settle; 2 maps to 20 without
    // settling; unknown codes, other banks, bank 0 and occurrence 0 give 0 for both.
    const Case cases[] = {
        {6, 237, 21, 1},  // liquidação normal
        {15, 237, 21, 1}, // liquidação em cartório
        {2, 237, 20, 0},  // entrada confirmada
        {1, 237, 0, 0},   // the ERP's own remittance code is no occurrence
        {77, 237, 0, 0},  {6, 990, 0, 0}, {6, 0, 0, 0}, {0, 237, 0, 0},
    };
    for (const Case &k : cases) {
        EXPECT_EQ(m.BuscaInstrucaoBanco(k.ocorrencia, k.banco), k.instrucao)
            << k.ocorrencia << '/' << k.banco;
        EXPECT_EQ(m.BuscaInstrucaoBancoLiquida(k.ocorrencia, k.banco), k.liquida)
            << k.ocorrencia << '/' << k.banco;
    }
}

TEST_P(Matching, walletReturnFollowsTheFlagAndTheCollectionKinds) {
    platform::Connection &c = connection();
    // Instruction 24 gets a stored flag of 2, which the first checks expect back as it is.
    exec(c, QStringLiteral("UPDATE ORBIS_FIN.INSTRUCAO_BANCO SET RETORNA_TIT_CARTEIRA_COBRANCA = 2 "
                           "WHERE CODIGO_INSTRUCAO_COBRANCA = 24"));
    returns::Matching m(c);
    EXPECT_EQ(m.RetornaTitCartCobranca(22, 1, 1), 1); // write-off, no collection kind required
    EXPECT_EQ(m.RetornaTitCartCobranca(21, 1, 1), 0);
    EXPECT_EQ(m.RetornaTitCartCobranca(24, 1, 1), 2); // a stored flag other than 1 as it is
    EXPECT_EQ(m.RetornaTitCartCobranca(999, 1, 1), 0);

    // Instruction 22 now requires collection kinds 3 and 5, so both arguments must match for 1.
    exec(c, QStringLiteral("UPDATE ORBIS_FIN.INSTRUCAO_BANCO SET TIPO_COBRANCA1 = 3, TIPO_COBRANCA2 = 5 "
                           "WHERE CODIGO_INSTRUCAO_COBRANCA = 22"));
    EXPECT_EQ(m.RetornaTitCartCobranca(22, 3, 5), 1);
    EXPECT_EQ(m.RetornaTitCartCobranca(22, 4, 5), 0);
    EXPECT_EQ(m.RetornaTitCartCobranca(22, 3, 6), 0);

    titulo(kTitulo, {});
    // Only 900502 is marked as returned to the collection wallet; an unknown key gives 0.
    titulo(900502, {{"RETORNADO_CARTEIRA_COBRANCA", 1}});
    EXPECT_EQ(m.RetornadoCartCobranca(kTitulo), 0);
    EXPECT_EQ(m.RetornadoCartCobranca(900502), 1);
    EXPECT_EQ(m.RetornadoCartCobranca(999999), 0);

    // Instruction 6 takes a date complement and 4 a number one; 1 and an unknown code have none.
    EXPECT_EQ(m.TipoComplemento(6), u"D");
    EXPECT_EQ(m.TipoComplemento(4), u"N");
    EXPECT_EQ(m.TipoComplemento(1), u"");
    EXPECT_EQ(m.TipoComplemento(999), u"");
}

} // namespace
