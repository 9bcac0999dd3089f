#include "returns/Matching.h"

#include "erp/NossoNumero.h"
#include "erp/RegrasBanco.h"
#include "erp/Routines.h"
#include "erp/Schema.h"
#include "platform/Errors.h"
#include "platform/Query.h"
#include "platform/Values.h"

#include <QHash>
#include <QSet>
#include <cmath>
#include <optional>
#include <vector>

namespace returns {

using platform::Query;

namespace {

// ================================================================ numbers compared as the ERP does

// The ERP compares bank numbers, account numbers and company codes as numbers: leading zeros do
// not count. Numbers of 20 digits and more are common in these fields and do not fit a double, so
// they are compared here as their canonical digits (no leading zeros; "0" for zero): exact, and
// equal exactly when the numbers are equal.

QString withoutLeadingZeros(const QString &digits) {
    qsizetype i = 0;
    while (i < digits.size() - 1 && digits[i] == u'0')
        ++i;
    return digits.mid(i);
}

// The digits of a text as a number ("000-12.345" -> "12345"); null when the text has no digit.
QString digitsAsNumber(const QString &text) {
    const QString digits = erp::Routines::SO_NUMERO(text);
    return digits.isEmpty() ? QString() : withoutLeadingZeros(digits);
}

bool allDigits(const QString &text) {
    if (text.isEmpty()) return false;
    for (QChar ch : text)
        if (ch < u'0' || ch > u'9') return false;
    return true;
}

// A whole number as canonical text; null for a fraction, infinity or NaN.
QString integralText(double value) {
    if (!std::isfinite(value) || value != std::floor(value)) return {};
    if (std::fabs(value) < 9.0e18) return QString::number(qint64(value));
    return QString::number(value, 'f', 0);
}

QString integralText(const QVariant &value) {
    return platform::VarIsNull(value) ? QString() : integralText(platform::VarToFloat(value));
}

// A text column read as a number: only a text made of digits is a number; anything else ("12-3",
// "X") never equals one.
QString textAsNumber(const QString &text) {
    const QString t = text.trimmed();
    return allDigits(t) ? withoutLeadingZeros(t) : QString();
}

// A text converted to a number, 0 when it does not convert; null when it is a fraction (no key or
// code is one).
QString convertedOrZero(const QString &text) {
    const QString t = text.trimmed();
    if (allDigits(t)) return withoutLeadingZeros(t);
    double value = 0;
    if (!platform::TryStrToFloat(t, value)) return QStringLiteral("0");
    return integralText(value);
}

// Keys and codes as the remarks and the number routines write them: "1234".
QString numberText(const QVariant &value) {
    if (platform::VarIsNull(value)) return {};
    return platform::FloatToStr(platform::VarToFloat(value));
}

double keyOf(const QVariant &value) {
    return platform::VarIsNull(value) ? 0 : platform::VarToFloat(value);
}

// ================================================================ what is kept per bank

struct TitleRef {
    double key;
    double conta;
    double contaCorrespondente;
};

struct BankTitles {
    // Canonical digits of the bank number -> titles of the bank or correspondent bank, by key.
    QHash<QString, std::vector<TitleRef>> byDigits;
    // Number the bank prints (trimmed) -> first open title with it.
    QHash<QString, double> byPrinted;
};

struct Account {
    double key = 0;
    QVariant credito;
    double caucionada = 0;
    // What a completed line shows of it.
    QVariant numero, digito, agencia, digitoAgencia;
};

// Indexes of the bank's active accounts: canonical value -> position in `rows` (key order), so
// the first account by key wins.
struct BankAccounts {
    std::vector<Account> rows;
    QHash<QString, int> numero, numeroDigito, empresaNumero, identNumero, empresaTexto, identTexto, cedente;
};

void firstWins(QHash<QString, int> &index, const QString &value, int row) {
    if (!value.isEmpty() && !index.contains(value)) index.insert(value, row);
}

int find(const QHash<QString, int> &index, const QString &value) {
    return value.isEmpty() ? -1 : index.value(value, -1);
}

// The earlier (by key) of two matches of one "or" condition.
int earlier(int a, int b) {
    if (a < 0) return b;
    if (b < 0) return a;
    return std::min(a, b);
}

// ================================================================ the number the bank prints

struct PrintRow {
    QString numero; // NUMERO_TITULO_BANCO
    double bancoTitulo = 0;
    QVariant codigoEmpresaBanco, utilizaCobreBemX, identificacao, posto, cedente, numeroConta;
    QString carteiraRemessa, carteiraImpressao, variacao;
    QVariant imprimeBoleto, agencia;
};

// The "nosso número" of an open title as its bank prints it, by the bank code of the search;
// null when there is none.
QString printedNumber(int banco, const PrintRow &r) {
    const QString n = r.numero;
    if (platform::VarIsNull(r.imprimeBoleto)) return {};
    const qint64 imprime = platform::VarToInt(r.imprimeBoleto);
    if (imprime == 0) return n.isEmpty() || n == u"." ? QStringLiteral("0") : n; // the bank's own number
    if (imprime != 1) return {};
    erp::NossoNumeroTitulo t;
    t.numero = n;
    t.carteiraImpressao = r.carteiraImpressao;
    t.carteira = r.carteiraRemessa.trimmed().isEmpty() ? r.carteiraImpressao : r.carteiraRemessa.trimmed();
    t.variacao = r.variacao;
    t.bancoTitulo = int(r.bancoTitulo);
    t.agencia = integralText(r.agencia);
    t.codigoEmpresaBanco = integralText(r.codigoEmpresaBanco);
    t.identificacao = platform::VarToStr(r.identificacao);
    t.posto = platform::VarToStr(r.posto);
    t.cedente = platform::VarIsNull(r.cedente) ? platform::VarToStr(r.numeroConta) : integralText(r.cedente);
    t.utilizaCobreBemX = platform::VarToInt(r.utilizaCobreBemX) != 0;
    return erp::nossoNumeroImpresso(banco, t);
}

// Writes a line's columns by name; a Null value clears the column.
struct EscritaLinha {
    platform::DataSet &linha;
    platform::Field &field(const char *name) const { return linha.FieldByName(QString::fromLatin1(name)); }
    void numero(const char *name, const QVariant &value) const {
        if (platform::VarIsNull(value))
            field(name).Clear();
        else
            field(name).setAsFloat(platform::VarToFloat(value));
    }
    void texto(const char *name, const QVariant &value) const {
        if (platform::VarIsNull(value))
            field(name).Clear();
        else
            field(name).setAsString(platform::VarToStr(value));
    }
};

// What completing a line reads of its title, in this order.
enum TituloColuna {
    TITULO,
    CODIGO_EMPRESA,
    CODIGO_EMPRESA_LOCAL,
    NUMERO_TITULO,
    NUMERO_TITULO_BANCO,
    VALOR, // open value
    DATA_BAIXA,
    DATA_DESCONTO,
    DESCONTO,
    DATA_VENCIMENTO,
    QTD_RECEBIMENTO,
    CODIGO_ESPECIE_MOVIMENTO,
    CODIGO_HISTORICO,
    CODIGO_TIPO_BAIXA,
    CONTA_ACRESCIMO1,
    TIPO_DESCONTO_COBRANCA,
    INSTRUCAO_ABATIMENTO_COBRANCA,
    CONTA_DESCONTO1,
    CARTEIRA_ESP_COBRANCA,
};

// The titles of the company searched for (:EMPRESA) and of its branches; any title for 0.
const QString kDaEmpresa = QStringLiteral(
    "(:EMPRESA = 0 OR t.CODIGO_EMPRESA = :EMPRESA OR t.CODIGO_EMPRESA IN (SELECT e.CODIGO_EMPRESA "
    "FROM ORBIS_FIS.EMPRESA e WHERE e.CODIGO_EMPRESA_MATRIZ = :EMPRESA))");

} // namespace

// ================================================================ the cache

struct Matching::Cache {
    explicit Cache(platform::Connection &c)
        : routines(c),
          tituloPorChave(c, QStringLiteral("SELECT t.SEQUENCIAL_TITULO_RECEBER, t.CODIGO_EMPRESA "
                                           "FROM ORBIS_FIN.TITULO_RECEBER t WHERE "
                                           "t.SEQUENCIAL_TITULO_RECEBER = :TITULO")) {}

    erp::Routines routines;
    Query tituloPorChave;
    std::unique_ptr<Query> dadosTitulo;
    // Titles read at once for a whole file, by key (a key read and not found maps to nothing).
    QHash<double, platform::DataSet::Row> titulosLidos;
    QSet<double> chavesLidas;
    QHash<QString, double> liquida; // settling flag by bank and occurrence
    platform::DataSet::Row ultimoTitulo;
    std::optional<QSet<double>> empresas; // the company searched for and its branches

    QHash<double, BankTitles> titles;     // by bank
    QHash<double, BankAccounts> accounts; // by bank
    std::optional<QHash<double, Account>> accountsByKey;
    QHash<QString, erp::ContaCorrenteRetorno> contaRetorno; // by account and wallet
    QHash<QString, double> instrucao;                       // by bank and occurrence
    QHash<double, QString> descricaoInstrucao;              // by ERP instruction
};

Matching::Matching(platform::Connection &connection) : c_(connection) {}

Matching::~Matching() = default;

void Matching::reset() {
    cache_.reset();
}

void Matching::setEmpresa(double empresa) {
    empresa_ = empresa;
    cache_.reset();
}

bool Matching::daEmpresa(double titulo, const QVariant &empresaDoTitulo) {
    if (empresa_ == 0 || titulo <= 0) return true;
    Cache &cache = *cache_;
    if (!cache.empresas) {
        cache.empresas.emplace();
        cache.empresas->insert(empresa_);
        Query q(c_,
                QStringLiteral("SELECT CODIGO_EMPRESA FROM ORBIS_FIS.EMPRESA WHERE CODIGO_EMPRESA_MATRIZ = "
                               ":EMPRESA"));
        q.ParamByName(QStringLiteral("EMPRESA")).setAsFloat(empresa_);
        q.Open();
        for (int i = 0; i < q.RecordCount(); ++i)
            cache.empresas->insert(keyOf(q.valueAt(i, 0)));
    }
    return cache.empresas->contains(keyOf(empresaDoTitulo));
}

namespace {

void loadTitles(platform::Connection &c, double banco, double empresa, BankTitles &out) {
    // Every title of the bank or of the correspondent bank, for the digit matches.
    Query all(
        c, QStringLiteral("SELECT t.SEQUENCIAL_TITULO_RECEBER, t.NUMERO_TITULO_BANCO, "
                          "t.SEQUENCIAL_CONTA_CORRENTE, t.SEQ_CONTA_CORRESPONDENTE "
                          "FROM ORBIS_FIN.TITULO_RECEBER t WHERE (t.CODIGO_BANCO = :BANCO "
                          "OR t.BANCO_CORRESPONDENTE = :BANCO) AND %1 ORDER BY t.SEQUENCIAL_TITULO_RECEBER")
               .arg(kDaEmpresa));
    all.ParamByName(QStringLiteral("BANCO")).setAsFloat(banco);
    all.ParamByName(QStringLiteral("EMPRESA")).setAsFloat(empresa);
    all.Open();
    for (int i = 0; i < all.RecordCount(); ++i) {
        const QString digits = digitsAsNumber(platform::VarToStr(all.valueAt(i, 1)));
        if (digits.isNull()) continue;
        out.byDigits[digits].push_back(
            {keyOf(all.valueAt(i, 0)), keyOf(all.valueAt(i, 2)), keyOf(all.valueAt(i, 3))});
    }
    all.Close();

    // The open titles of the bank with a bank number, with what the printed number depends on.
    Query open(
        c, QStringLiteral(
               "SELECT t.SEQUENCIAL_TITULO_RECEBER, t.NUMERO_TITULO_BANCO, t.CODIGO_BANCO, "
               "c.CODIGO_EMPRESA_BANCO, c.UTILIZA_COBREBEMX, c.IDENTIFICACAO_EMPRESA_COBRANCA, "
               "c.POSTO_AGENCIA, c.CODIGO_CEDENTE, c.NUMERO_CONTA, w.CARTEIRA_REMESSA, "
               "w.CARTEIRA_IMPRESSAO, w.VARIACAO, w.IMPRIME_BOLETO, a.CODIGO_AGENCIA "
               "FROM ORBIS_FIN.TITULO_RECEBER t "
               "JOIN ORBIS_FIN.CONTA_CORRENTE c ON c.SEQUENCIAL_CONTA_CORRENTE = t.SEQUENCIAL_CONTA_CORRENTE "
               "JOIN ORBIS_FIN.ESPECIE_COBRANCA e ON e.ID_ESPECIE_COBRANCA = t.ID_ESPECIE_COBRANCA "
               "JOIN ORBIS_FIN.CARTEIRA w ON w.CODIGO_CARTEIRA = e.CODIGO_CARTEIRA "
               "JOIN ORBIS_FIN.AGENCIA a ON a.SEQUENCIAL_AGENCIA = c.SEQUENCIAL_AGENCIA "
               "WHERE t.CODIGO_BANCO = :BANCO AND t.DATA_BAIXA IS NULL "
               "AND t.NUMERO_TITULO_BANCO IS NOT NULL AND t.NUMERO_TITULO_BANCO <> '.' AND %1 "
               "ORDER BY t.SEQUENCIAL_TITULO_RECEBER")
               .arg(kDaEmpresa));
    open.ParamByName(QStringLiteral("BANCO")).setAsFloat(banco);
    open.ParamByName(QStringLiteral("EMPRESA")).setAsFloat(empresa);
    open.Open();
    const int code = int(banco);
    PrintRow r;
    for (int i = 0; i < open.RecordCount(); ++i) {
        r.numero = platform::VarToStr(open.valueAt(i, 1));
        if (r.numero.isEmpty()) continue; // an empty number is no number
        r.bancoTitulo = keyOf(open.valueAt(i, 2));
        r.codigoEmpresaBanco = open.valueAt(i, 3);
        r.utilizaCobreBemX = open.valueAt(i, 4);
        r.identificacao = open.valueAt(i, 5);
        r.posto = open.valueAt(i, 6);
        r.cedente = open.valueAt(i, 7);
        r.numeroConta = open.valueAt(i, 8);
        r.carteiraRemessa = platform::VarToStr(open.valueAt(i, 9));
        r.carteiraImpressao = platform::VarToStr(open.valueAt(i, 10));
        r.variacao = platform::VarToStr(open.valueAt(i, 11));
        r.imprimeBoleto = open.valueAt(i, 12);
        r.agencia = open.valueAt(i, 13);
        const QString printed = printedNumber(code, r).trimmed();
        if (!printed.isEmpty() && !out.byPrinted.contains(printed))
            out.byPrinted.insert(printed, keyOf(open.valueAt(i, 0)));
    }
}

void loadAccounts(platform::Connection &c, QHash<double, Account> &byKey,
                  QHash<double, BankAccounts> &byBank) {
    // All accounts are few (one per agreement); one read serves every lookup of the import.
    Query q(c,
            QStringLiteral("SELECT c.SEQUENCIAL_CONTA_CORRENTE, c.SEQ_CONTA_CREDITO, c.COBRANCA_CAUCIONADA, "
                           "a.CODIGO_BANCO, c.ATIVA, c.NUMERO_CONTA, c.DIGITO, c.CODIGO_EMPRESA_BANCO, "
                           "c.IDENTIFICACAO_EMPRESA_COBRANCA, c.CODIGO_CEDENTE, a.CODIGO_AGENCIA, "
                           "a.DIGITO AS DIGITO_AGENCIA "
                           "FROM ORBIS_FIN.CONTA_CORRENTE c "
                           "LEFT JOIN ORBIS_FIN.AGENCIA a ON a.SEQUENCIAL_AGENCIA = c.SEQUENCIAL_AGENCIA "
                           "ORDER BY c.SEQUENCIAL_CONTA_CORRENTE"));
    q.Open();
    for (int i = 0; i < q.RecordCount(); ++i) {
        Account a;
        a.key = keyOf(q.valueAt(i, 0));
        a.credito = q.valueAt(i, 1);
        a.caucionada = keyOf(q.valueAt(i, 2));
        a.numero = q.valueAt(i, 5);
        a.digito = q.valueAt(i, 6);
        a.agencia = q.valueAt(i, 10);
        a.digitoAgencia = q.valueAt(i, 11);
        if (!byKey.contains(a.key)) byKey.insert(a.key, a);
        if (platform::VarIsNull(q.valueAt(i, 3)) || platform::VarToStr(q.valueAt(i, 4)) != u"S") continue;

        BankAccounts &bank = byBank[keyOf(q.valueAt(i, 3))];
        const int row = int(bank.rows.size());
        bank.rows.push_back(a);
        const QString numero = platform::VarToStr(q.valueAt(i, 5));
        const QString identDigits = erp::Routines::SO_NUMERO(platform::VarToStr(q.valueAt(i, 8)));
        const QString empresa = integralText(q.valueAt(i, 7));
        firstWins(bank.numero, textAsNumber(numero), row);
        firstWins(bank.numeroDigito, textAsNumber(numero + platform::VarToStr(q.valueAt(i, 6))), row);
        firstWins(bank.empresaNumero, empresa, row);
        firstWins(bank.empresaTexto, empresa, row);
        firstWins(bank.identNumero, identDigits.isEmpty() ? QString() : withoutLeadingZeros(identDigits),
                  row);
        firstWins(bank.identTexto, identDigits, row);
        firstWins(bank.cedente, integralText(q.valueAt(i, 9)), row);
    }
}

} // namespace

// ================================================================ titles

double Matching::LocalizaSequencialTitulo(double codigoBanco, double chaveTitulo, const QString &nossoNumero,
                                          double SeqConta) {
    if (!cache_) cache_ = std::make_unique<Cache>(c_);
    Cache &cache = *cache_;
    double found = 0;

    // 1. The key the file carries, whatever its bank.
    if (chaveTitulo > 0 && cache.chavesLidas.contains(chaveTitulo)) {
        const auto lido = cache.titulosLidos.constFind(chaveTitulo);
        if (lido != cache.titulosLidos.constEnd() && daEmpresa(chaveTitulo, (*lido)[CODIGO_EMPRESA]))
            found = chaveTitulo;
    } else if (chaveTitulo > 0) {
        Query &q = cache.tituloPorChave;
        q.ParamByName(QStringLiteral("TITULO")).setAsFloat(chaveTitulo);
        q.Open();
        if (!q.IsEmpty() && daEmpresa(chaveTitulo, q.Fields(1).Value())) found = keyOf(q.Fields(0).Value());
        q.Close();
    }

    auto titles = cache.titles.find(codigoBanco);
    if (found == 0 && titles == cache.titles.end()) {
        titles = cache.titles.insert(codigoBanco, BankTitles());
        loadTitles(c_, codigoBanco, empresa_, *titles);
    }
    const QString digits = digitsAsNumber(nossoNumero);
    auto byDigits = [&](bool filterAccount) -> double {
        if (digits.isNull()) return 0;
        const auto it = titles->byDigits.constFind(digits);
        if (it == titles->byDigits.constEnd()) return 0;
        for (const TitleRef &t : *it)
            if (!filterAccount || t.conta == SeqConta || t.contaCorrespondente == SeqConta) return t.key;
        return 0;
    };

    // 2. Same digits, on the account asked for (any account when none is).
    if (found == 0) found = byDigits(SeqConta != 0);
    // 3. The number the bank prints for an open title.
    if (found == 0 && !nossoNumero.isEmpty()) found = titles->byPrinted.value(nossoNumero, 0);
    // 4. Same digits, on any account.
    if (found == 0) found = byDigits(false);

    return found;
}

double Matching::LocalizaTituloFactoring(double codigoBanco, const QString &identificadorTitulo) {
    (void)codigoBanco; // the identifier is the factoring company's own, unique across banks
    double identificador = 0;
    if (!platform::TryStrToFloat(identificadorTitulo.trimmed(), identificador) || identificador <= 0)
        return 0;
    Query q(c_, QStringLiteral("SELECT t.SEQUENCIAL_TITULO_RECEBER FROM ORBIS_FIN.TITULO_RECEBER t "
                               "WHERE t.IDENTIFICADOR_TITULO_BANCO = :IDENTIFICADOR AND %1 "
                               "ORDER BY t.SEQUENCIAL_TITULO_RECEBER")
                    .arg(kDaEmpresa));
    q.ParamByName(QStringLiteral("IDENTIFICADOR")).setAsFloat(identificador);
    q.ParamByName(QStringLiteral("EMPRESA")).setAsFloat(empresa_);
    q.Open();
    return q.IsEmpty() ? 0 : keyOf(q.Fields(0).Value());
}

// ================================================================ accounts

ContaLocalizada Matching::LocalizaChaveConta(double codigoBanco, double numeroConta,
                                             const QString &identificacaoEmpresaBanco, double chaveTitulo,
                                             double chaveContaInformada, double carteirabanco) {
    if (!cache_) cache_ = std::make_unique<Cache>(c_);
    Cache &cache = *cache_;
    if (!cache.accountsByKey) {
        cache.accountsByKey.emplace();
        loadAccounts(c_, *cache.accountsByKey, cache.accounts);
    }
    ContaLocalizada r;
    double &chaveConta = r.conta, &chaveContaOriginal = r.contaOriginal;
    auto take = [&](const Account &a) {
        chaveConta = platform::VarIsNull(a.credito) ? a.key : platform::VarToFloat(a.credito);
        chaveContaOriginal = a.key;
        r.caucionada = a.caucionada;
    };
    static const BankAccounts none;
    const auto bankIt = cache.accounts.constFind(codigoBanco);
    const BankAccounts &bank = bankIt == cache.accounts.constEnd() ? none : *bankIt;
    auto takeRow = [&](int row) {
        if (row >= 0) take(bank.rows[std::size_t(row)]);
    };
    const QString numero = integralText(numeroConta);

    // 1. The account the caller already knows.
    const auto known = cache.accountsByKey->constFind(chaveContaInformada);
    if (known != cache.accountsByKey->constEnd()) take(*known);
    // 2. By account number.
    if (chaveConta == 0) takeRow(find(bank.numero, numero));
    // 3. By company code at the bank, or the digits of the company's identification, as numbers.
    if (chaveConta == 0) {
        const QString converted = convertedOrZero(identificacaoEmpresaBanco);
        takeRow(earlier(find(bank.empresaNumero, converted), find(bank.identNumero, converted)));
    }
    // 4. The same, as text.
    if (chaveConta == 0)
        takeRow(earlier(find(bank.empresaTexto, identificacaoEmpresaBanco),
                        find(bank.identTexto, identificacaoEmpresaBanco)));
    // 5. The account and wallet may settle in another account.
    if (chaveContaOriginal > 0) {
        const QString carteira = platform::FloatToStr(carteirabanco);
        const QString key = platform::FloatToStr(chaveContaOriginal) + u'|' + carteira;
        auto it = cache.contaRetorno.constFind(key);
        if (it == cache.contaRetorno.constEnd())
            it = cache.contaRetorno.insert(
                key, cache.routines.PPL_CONTA_CORRENTE_RETORNO(chaveContaOriginal, chaveTitulo, carteira));
        if (!platform::VarIsNull(it->SEQUENCIAL_CONTA_LIQUIDACAO))
            chaveConta = platform::VarToFloat(it->SEQUENCIAL_CONTA_LIQUIDACAO);
    }
    // 6. By account number followed by its digit.
    if (chaveConta == 0) takeRow(find(bank.numeroDigito, numero));
    // 7. Sicredi files name the account by the beneficiary code.
    if (chaveConta == 0 && erp::regras::contaPeloCodigoCedente(int(codigoBanco)))
        takeRow(find(bank.cedente, numero));
    return r;
}

// ================================================================ completing a line

namespace {

// The title with its company's parameters, for the titles `onde` selects.
QString sqlDadosTitulo(const QString &onde) {
    return QStringLiteral(
               "SELECT t.SEQUENCIAL_TITULO_RECEBER AS TITULO, t.CODIGO_EMPRESA, t.CODIGO_EMPRESA_LOCAL, "
               "t.NUMERO_TITULO, t.NUMERO_TITULO_BANCO, COALESCE(t.VALOR, 0) - %1 AS VALOR, t.DATA_BAIXA, "
               "t.DATA_DESCONTO, t.DESCONTO, t.DATA_VENCIMENTO, "
               "(SELECT COUNT(*) FROM ORBIS_FIN.RECEBIMENTO_TITULO r "
               "WHERE r.SEQUENCIAL_TITULO_RECEBER = t.SEQUENCIAL_TITULO_RECEBER) + "
               "(SELECT COUNT(*) FROM ORBIS_FIN.RECEBIMENTO_FATURA f "
               "WHERE f.SEQUENCIAL_TITULO_RECEBER = t.SEQUENCIAL_TITULO_RECEBER) AS QTD_RECEBIMENTO, "
               "h.CODIGO_ESPECIE_MOVIMENTO, p.CODIGO_HISTORICO, p.CODIGO_TIPO_BAIXA, "
               "p.REC_ACRESCIMO1 AS CONTA_ACRESCIMO1, p.TIPO_DESCONTO_COBRANCA, "
               "p.INSTRUCAO_ABATIMENTO_COBRANCA, p.REC_DESCONTO1 AS CONTA_DESCONTO1, "
               "e.CODIGO_CARTEIRA AS CARTEIRA_ESP_COBRANCA "
               "FROM ORBIS_FIN.TITULO_RECEBER t "
               "LEFT JOIN ORBIS_FIN.PARAMETROS p ON p.CODIGO_EMPRESA = t.CODIGO_EMPRESA_LOCAL "
               "LEFT JOIN ORBIS_FIN.HISTORICO_BANCARIO h ON h.CODIGO_HISTORICO_BANCARIO = p.CODIGO_HISTORICO "
               "LEFT JOIN ORBIS_FIN.ESPECIE_COBRANCA e ON e.ID_ESPECIE_COBRANCA = t.ID_ESPECIE_COBRANCA "
               "WHERE %2")
        .arg(erp::coveredByReceiptsSql(QStringLiteral("t.SEQUENCIAL_TITULO_RECEBER"),
                                       QStringLiteral("ORBIS_FIN.")),
             onde);
}

} // namespace

const platform::DataSet::Row *Matching::dadosDoTitulo(double titulo) {
    Cache &cache = *cache_;
    if (cache.chavesLidas.contains(titulo)) {
        const auto it = cache.titulosLidos.constFind(titulo);
        return it == cache.titulosLidos.constEnd() ? nullptr : &*it;
    }
    // Not read with the file: read now, fresh.
    if (!cache.dadosTitulo)
        cache.dadosTitulo = std::make_unique<Query>(
            c_, sqlDadosTitulo(QStringLiteral("t.SEQUENCIAL_TITULO_RECEBER = :TITULO")));
    Query &q = *cache.dadosTitulo;
    q.ParamByName(QStringLiteral("TITULO")).setAsFloat(titulo);
    q.Close();
    q.Open();
    if (q.IsEmpty()) return nullptr;
    cache.ultimoTitulo = q.rowAt(0);
    q.Close();
    return &cache.ultimoTitulo;
}

QVariant Matching::DataBaixaTitulo(double titulo) const {
    if (!cache_) return QVariant();
    const auto it = cache_->titulosLidos.constFind(titulo);
    return it == cache_->titulosLidos.constEnd() ? QVariant() : (*it)[DATA_BAIXA];
}

void Matching::LeTitulos(const QVector<double> &chaves) {
    if (!cache_) cache_ = std::make_unique<Cache>(c_);
    Cache &cache = *cache_;
    QVector<double> novas;
    for (double chave : chaves)
        if (chave > 0 && !cache.chavesLidas.contains(chave)) {
            cache.chavesLidas.insert(chave);
            novas << chave;
        }
    if (novas.isEmpty()) return;
    // The keys travel through the key list, inside the caller's transaction, and leave with it.
    constexpr int kChaveLista = 7;
    Query limpa(c_, QStringLiteral("DELETE FROM ORBIS.CLAUSULA_IN WHERE CHAVE = :CHAVE"));
    limpa.ParamByName(QStringLiteral("CHAVE")).setAsInteger(kChaveLista);
    limpa.ExecSQL();
    Query insere(c_,
                 QStringLiteral("INSERT INTO ORBIS.CLAUSULA_IN (CHAVE, NUMERO) VALUES (:CHAVE, :NUMERO)"));
    insere.ParamByName(QStringLiteral("CHAVE")).setAsInteger(kChaveLista);
    platform::Param &numero = insere.ParamByName(QStringLiteral("NUMERO"));
    for (double chave : std::as_const(novas)) {
        numero.setAsFloat(chave);
        insere.ExecSQL();
    }
    Query q(
        c_,
        sqlDadosTitulo(QStringLiteral(
            "t.SEQUENCIAL_TITULO_RECEBER IN (SELECT NUMERO FROM ORBIS.CLAUSULA_IN WHERE CHAVE = :CHAVE)")));
    q.ParamByName(QStringLiteral("CHAVE")).setAsInteger(kChaveLista);
    q.Open();
    for (int i = 0; i < q.RecordCount(); ++i)
        cache.titulosLidos.insert(keyOf(q.valueAt(i, TITULO)), q.rowAt(i));
    q.Close();
    limpa.ExecSQL();
}

bool Matching::BuscaDadosTitulo(platform::DataSet &linha, double codigoBanco, double ContaCorrente,
                                double ContaCorrenteOriginal, double TituloReceber, bool SetarDadosOcorrencia,
                                bool SetarDadosParametros, bool SetarValorRecebimento, bool SetarDadosConta,
                                bool SetarDadosAgencia) {
    if (!cache_) cache_ = std::make_unique<Cache>(c_);
    Cache &cache = *cache_;
    const EscritaLinha w{linha};
    const auto field = [&w](const char *name) -> platform::Field & { return w.field(name); };
    const auto setNumber = [&w](const char *name, const QVariant &value) { w.numero(name, value); };
    const auto setText = [&w](const char *name, const QVariant &value) { w.texto(name, value); };

    // 1. The title, its account and its company's parameters; without the title, the account alone.
    const platform::DataSet::Row *dados = dadosDoTitulo(TituloReceber);
    if (!cache.accountsByKey) {
        cache.accountsByKey.emplace();
        loadAccounts(c_, *cache.accountsByKey, cache.accounts);
    }
    const auto contaIt = cache.accountsByKey->constFind(ContaCorrente);
    const Account *contaDados = contaIt == cache.accountsByKey->constEnd() ? nullptr : &*contaIt;
    auto col = [&](TituloColuna c) { return dados ? (*dados)[c] : QVariant(); };
    const QVariant titulo = col(TITULO);
    const bool row = dados || contaDados;

    // 2. Found, and the result.
    const bool found = !platform::VarIsNull(titulo);
    const bool result = found && contaDados;

    // 3. Overdue against the operation date, else the occurrence date, else the credit date. An empty
    // date counts as day zero, as the ERP reads it.
    auto dateOf = [&](const char *name) {
        const platform::Field &f = field(name);
        return f.IsNull() ? 0.0 : platform::DateTimeToDouble(f.AsDateTime());
    };
    double referencia = field("DATA_OPERACAO").IsNull() ? dateOf("DATA_MOVIMENTO") : dateOf("DATA_OPERACAO");
    if (referencia <= 0) referencia = dateOf("DATA_CREDITO");
    const QVariant vencimento = col(DATA_VENCIMENTO);
    const QDateTime dataVencimento =
        platform::VarIsNull(vencimento) ? QDateTime() : platform::VarToDateTime(vencimento);
    const double vencimentoNum = dataVencimento.isValid() ? platform::DateTimeToDouble(dataVencimento) : 0.0;
    field("VENCIDO").setAsInteger(vencimentoNum < referencia ? 1 : 0);
    if (platform::VarIsNull(vencimento))
        field("DATA_VENCIMENTO").Clear();
    else
        field("DATA_VENCIMENTO").setAsDateTime(dataVencimento);
    setNumber("CARTEIRA_TITULO", col(CARTEIRA_ESP_COBRANCA));

    // 4. The description of the instruction the occurrence stands for.
    const platform::Field &ocorrencia = field("CODIGO_OCORRENCIA");
    const double instrucao = BuscaInstrucaoBanco(ocorrencia.IsNull() ? 0 : ocorrencia.AsFloat(), codigoBanco);
    if (SetarDadosOcorrencia) {
        auto it = cache.descricaoInstrucao.constFind(instrucao);
        if (it == cache.descricaoInstrucao.constEnd()) {
            Query d(c_, QStringLiteral("SELECT DESCRICAO FROM ORBIS_FIN.INSTRUCAO_COBRANCA "
                                       "WHERE CODIGO_INSTRUCAO_COBRANCA = :CODIGO"));
            d.ParamByName(QStringLiteral("CODIGO")).setAsFloat(instrucao);
            d.Open();
            it = cache.descricaoInstrucao.insert(instrucao, d.IsEmpty() ? QString() : d.Fields(0).AsString());
        }
        field("DESCRICAO_OCORRENCIA").setAsString(*it);
    }

    const QString chaveTit = platform::FloatToStr(TituloReceber);
    const QString chaveConta = platform::FloatToStr(ContaCorrente);
    // 5. Neither title nor account.
    if (!row) {
        field("OBS_IMPORTACAO")
            .setAsString(QStringLiteral("Chave Tít(%1) Chave Conta Corrente(%2) não encontrados!")
                             .arg(chaveTit, chaveConta));
        return false;
    }
    // 6. An occurrence the bank's instruction grid does not know.
    if (instrucao == 0) {
        field("OBS_IMPORTACAO")
            .setAsString(
                QStringLiteral("Chave Tít(%1) - Código Instrução (%2) Não Cadastrado para esse Banco. "
                               "Por favor Verifique no cadasro de Instrução Cobrança, Grade Instrução "
                               "Banco !")
                    .arg(chaveTit, numberText(ocorrencia.Value())));
        return result;
    }
    // 7. Title or account missing.
    if (!result) {
        if (!found)
            field("OBS_IMPORTACAO")
                .setAsString(QStringLiteral("Chave Tít(%1) não encontrado!").arg(chaveTit));
        else
            field("OBS_IMPORTACAO")
                .setAsString(QStringLiteral("Chave Conta Corrente(%1) não encontrados!").arg(chaveConta));
    }
    // 8. Discounts go out as a rebate instruction, and none is configured.
    const QVariant abatimento = col(INSTRUCAO_ABATIMENTO_COBRANCA);
    if (platform::VarToStr(col(TIPO_DESCONTO_COBRANCA)).trimmed() == u"I" &&
        (platform::VarIsNull(abatimento) || platform::VarToFloat(abatimento) <= 0)) {
        throw RecusaDosParametros(QStringLiteral(
            "Nos parametros financeiros foi informado que quando houver desconto terá que gerar "
            "uma instrução de abatimento porém a mesma não foi configurada, por favor, informe-a "
            "na aba \"Cobrança, quadro Arquivos Remessa/Retorno, campo Forma de Desconto"));
    }
    // 9. The company's settlement settings; history and settlement type of the account's wallet win.
    if (SetarDadosParametros) copiaParametros(linha, dados, ContaCorrenteOriginal, TituloReceber, true);
    // 10. How the payment splits into settled value, discount and surcharge.
    if (SetarValorRecebimento && found) valoresRecebimento(linha, *dados);
    // 11. The account and branch shown on the line.
    if (SetarDadosConta) {
        setText("NUMERO_CONTA_CORRENTE", contaDados ? contaDados->numero : QVariant());
        setText("DIGITO_CONTA_CORRENTE", contaDados ? contaDados->digito : QVariant());
    }
    if (SetarDadosAgencia) {
        const QVariant agencia = contaDados ? contaDados->agencia : QVariant();
        if (platform::VarIsNull(agencia))
            field("NUMERO_AGENCIA").Clear();
        else
            field("NUMERO_AGENCIA").setAsString(integralText(agencia));
        setText("DIGITO_AGENCIA", contaDados ? contaDados->digitoAgencia : QVariant());
    }
    return result;
}

// The company's settlement settings for the line (history and settlement type of the account's
// wallet win); `tudo` also copies the company, the title number and whether the bank number is
// still to be stored.
void Matching::copiaParametros(platform::DataSet &linha, const platform::DataSet::Row *dados,
                               double ContaCorrenteOriginal, double TituloReceber, bool tudo) {
    Cache &cache = *cache_;
    const EscritaLinha w{linha};
    const auto field = [&w](const char *name) -> platform::Field & { return w.field(name); };
    const auto setNumber = [&w](const char *name, const QVariant &value) { w.numero(name, value); };
    const auto setText = [&w](const char *name, const QVariant &value) { w.texto(name, value); };
    auto col = [&](TituloColuna c) { return dados ? (*dados)[c] : QVariant(); };
    const bool found = !platform::VarIsNull(col(TITULO));
    QVariant historico = col(CODIGO_HISTORICO);
    QVariant tipoBaixa = col(CODIGO_TIPO_BAIXA);
    if (found && ContaCorrenteOriginal > 0) {
        const QVariant carteiraLinha = field("CARTEIRA_BANCO").Value();
        const QString carteira = numberText(carteiraLinha);
        const QString key = platform::FloatToStr(ContaCorrenteOriginal) + u'|' + carteira;
        auto it = cache.contaRetorno.constFind(key);
        if (it == cache.contaRetorno.constEnd())
            it = cache.contaRetorno.insert(key, cache.routines.PPL_CONTA_CORRENTE_RETORNO(
                                                    ContaCorrenteOriginal, TituloReceber, carteira));
        if (!platform::VarIsNull(it->CODIGO_HISTORICO_BANCARIO)) historico = it->CODIGO_HISTORICO_BANCARIO;
        if (!platform::VarIsNull(it->CODIGO_TIPO_BAIXA)) tipoBaixa = it->CODIGO_TIPO_BAIXA;
    }
    if (tudo) setNumber("CODIGO_EMPRESA", col(CODIGO_EMPRESA));
    setNumber("CONTA_ACRESCIMO1", col(CONTA_ACRESCIMO1));
    setNumber("CONTA_DESCONTO1", col(CONTA_DESCONTO1));
    setNumber("CODIGO_TIPO_BAIXA", tipoBaixa);
    setNumber("CODIGO_HISTORICO", historico);
    setText("CODIGO_ESPECIE_MOVIMENTO", col(CODIGO_ESPECIE_MOVIMENTO));
    if (!tudo) return;
    setText("NUMERO_TITULO", col(NUMERO_TITULO));
    const QString nosso = platform::VarToStr(col(NUMERO_TITULO_BANCO));
    // The ERP stores "." (or nothing) until the bank tells the title's number.
    field("ATUALIZA_NOSSO_NUMERO").setAsInteger(found && (nosso.isEmpty() || nosso == u".") ? 1 : 0);
}

// How the line's payment splits into settled value, discount and surcharge, from the title's open
// value and its discount terms.
void Matching::valoresRecebimento(platform::DataSet &linha, const platform::DataSet::Row &dados) {
    auto field = [&](const char *name) -> platform::Field & {
        return linha.FieldByName(QString::fromLatin1(name));
    };
    auto col = [&](TituloColuna c) { return dados[c]; };
    const double aberto = std::max(0.0, platform::RoundCents(platform::VarToFloat(col(VALOR))));
    const double pago =
        platform::RoundCents(field("VALOR_PAGO").IsNull() ? 0 : field("VALOR_PAGO").AsFloat());
    const QVariant dataDesconto = col(DATA_DESCONTO);
    const double percentual = platform::VarToFloat(col(DESCONTO));
    const platform::Field &movimento = field("DATA_MOVIMENTO");
    const bool noPrazoDoDesconto =
        !movimento.IsNull() && !platform::VarIsNull(dataDesconto) &&
        movimento.AsDateTime().date() <= platform::VarToDateTime(dataDesconto).date();
    double bruto = pago, desconto = 0, acrescimo = 0;
    if (pago > aberto) {
        bruto = aberto;
        acrescimo = platform::RoundCents(pago - aberto);
    } else if (noPrazoDoDesconto && percentual > 0 && platform::VarToInt(col(QTD_RECEBIMENTO)) == 0) {
        // The discount offered, never more than the payment left unpaid: paid in full, none taken.
        desconto =
            std::min(platform::RoundCents(aberto * percentual / 100.0), platform::RoundCents(aberto - pago));
        bruto = platform::RoundCents(pago + desconto);
    } else if (pago < aberto && pago != 0) {
        desconto = platform::RoundCents(aberto - pago);
        bruto = aberto;
    }
    field("VALOR_TITULO").setAsFloat(aberto);
    field("VALOR_DESCONTO").setAsFloat(desconto);
    field("VALOR_ACRESCIMO").setAsFloat(acrescimo);
    field("VALOR_PAGO").setAsFloat(pago);
    field("VALOR_BRUTO").setAsFloat(bruto);
}

bool Matching::ValoresServicoBoletos(platform::DataSet &linha, double ContaCorrenteOriginal,
                                     double TituloReceber) {
    if (!cache_) cache_ = std::make_unique<Cache>(c_);
    const platform::DataSet::Row *dados = dadosDoTitulo(TituloReceber);
    if (!dados || platform::VarIsNull((*dados)[TITULO])) return false;
    // Overdue against the occurrence date, as the settlement rules read it.
    const QVariant vencimento = (*dados)[DATA_VENCIMENTO];
    const platform::Field &movimento = linha.FieldByName(QStringLiteral("DATA_MOVIMENTO"));
    const bool vencido = !platform::VarIsNull(vencimento) && !movimento.IsNull() &&
                         platform::VarToDateTime(vencimento).date() < movimento.AsDateTime().date();
    linha.FieldByName(QStringLiteral("VENCIDO")).setAsInteger(vencido ? 1 : 0);
    if (platform::VarIsNull(vencimento))
        linha.FieldByName(QStringLiteral("DATA_VENCIMENTO")).Clear();
    else
        linha.FieldByName(QStringLiteral("DATA_VENCIMENTO"))
            .setAsDateTime(platform::VarToDateTime(vencimento));
    copiaParametros(linha, dados, ContaCorrenteOriginal, TituloReceber, false);
    valoresRecebimento(linha, *dados);
    return true;
}

// ================================================================ instructions and wallet

double Matching::BuscaInstrucaoBanco(double InstrucaoRecebida, double Banco) {
    if (!cache_) cache_ = std::make_unique<Cache>(c_);
    const qint64 banco = qint64(Banco), ocorrencia = qint64(InstrucaoRecebida);
    const QString key = QString::number(banco) + u'|' + QString::number(ocorrencia);
    auto it = cache_->instrucao.constFind(key);
    if (it == cache_->instrucao.constEnd()) {
        const QVariant v = cache_->routines.TROCA_INSTRUCAO_COBRANCA(
            double(banco), QString::number(ocorrencia), QStringLiteral("RET"));
        it = cache_->instrucao.insert(key, platform::VarIsNull(v) ? 0.0 : double(platform::VarToInt(v)));
    }
    return *it;
}

double Matching::BuscaInstrucaoBancoLiquida(double InstrucaoRecebida, double Banco) {
    if (InstrucaoRecebida <= 0 || Banco <= 0) return 0;
    Query q(c_, QStringLiteral(
                    "SELECT COALESCE(IB.LIQUIDA_TITULO, 0) AS LIQUIDA FROM ORBIS_FIN.INSTRUCAO_COBRANCA IC "
                    "JOIN ORBIS_FIN.INSTRUCAO_BANCO IB "
                    "ON IB.CODIGO_INSTRUCAO_COBRANCA = IC.CODIGO_INSTRUCAO_COBRANCA "
                    "WHERE COALESCE(IC.GERA_REMESSA, 0) = 0 AND IB.CODIGO_BANCO = :BANCO "
                    "AND IB.CODIGO_INSTRUCAO = :OCORRENCIA ORDER BY IB.ID_INSTRUCAO_BANCO"));
    q.ParamByName(QStringLiteral("BANCO")).setAsFloat(Banco);
    q.ParamByName(QStringLiteral("OCORRENCIA")).setAsFloat(InstrucaoRecebida);
    q.Open();
    return q.IsEmpty() ? 0 : q.Fields(0).AsFloat();
}

double Matching::RetornaTitCartCobranca(double ACod, double ATipoCobranca1, double ATipoCobranca2) {
    Query q(c_,
            QStringLiteral("SELECT COALESCE(RETORNA_TIT_CARTEIRA_COBRANCA, 0) AS RETORNA, TIPO_COBRANCA1, "
                           "TIPO_COBRANCA2 FROM ORBIS_FIN.INSTRUCAO_BANCO "
                           "WHERE CODIGO_INSTRUCAO_COBRANCA = :CODIGO ORDER BY ID_INSTRUCAO_BANCO"));
    q.ParamByName(QStringLiteral("CODIGO")).setAsFloat(ACod);
    q.Open();
    if (q.IsEmpty()) return 0;
    const double flag = q.Fields(0).AsFloat();
    if (flag != 1) return flag;
    const platform::Field &tipo1 = q.Fields(1);
    const platform::Field &tipo2 = q.Fields(2);
    if (!tipo1.IsNull() && tipo1.AsFloat() != ATipoCobranca1) return 0;
    if (!tipo2.IsNull() && tipo2.AsFloat() != ATipoCobranca2) return 0;
    return 1;
}

double Matching::RetornadoCartCobranca(double ASequencial) {
    Query q(c_, QStringLiteral("SELECT RETORNADO_CARTEIRA_COBRANCA FROM ORBIS_FIN.TITULO_RECEBER "
                               "WHERE SEQUENCIAL_TITULO_RECEBER = :TITULO"));
    q.ParamByName(QStringLiteral("TITULO")).setAsFloat(ASequencial);
    q.Open();
    return q.IsEmpty() || q.Fields(0).IsNull() ? 0 : q.Fields(0).AsFloat();
}

QString Matching::TipoComplemento(double ACod) {
    Query q(c_, QStringLiteral("SELECT TIPO_COMPLEMENTO FROM ORBIS_FIN.INSTRUCAO_COBRANCA "
                               "WHERE CODIGO_INSTRUCAO_COBRANCA = :CODIGO"));
    q.ParamByName(QStringLiteral("CODIGO")).setAsFloat(ACod);
    q.Open();
    return q.IsEmpty() ? QString() : q.Fields(0).AsString();
}

} // namespace returns
