#include "erp/DemoData.h"

#include "erp/DemoCatalogue.h"
#include "erp/NossoNumero.h"
#include "platform/Query.h"
#include "platform/Values.h"

#include <QDate>
#include <QDir>
#include <QMap>
#include <QSet>
#include <QStringList>
#include <QVariant>
#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <random>
#include <tuple>
#include <vector>

namespace erp {

namespace {

using platform::Connection;
using platform::Query;

// ================================================================ check digits and documents

// 11 minus a módulo 11 remainder, with 10 and 11 giving 0: the digit of CNPJ, CPF and most codes.
int usualDigit(int remainder) {
    return remainder < 2 ? 0 : 11 - remainder;
}

QString withDigit(const QString &digits, int maxWeight) {
    return digits + QString::number(usualDigit(pkg_remessa::modulo11(digits, maxWeight)));
}

// CNPJ: both digits are módulo 11 with weights 2 to 9 from the right.
QString cnpjOf(const QString &base8, int branch) {
    const QString twelve = base8 + QStringLiteral("%1").arg(branch, 4, 10, QLatin1Char('0'));
    return withDigit(withDigit(twelve, 9), 9);
}

// CPF: weights 2 to 10 from the right for the first digit, 2 to 11 for the second.
QString cpfOf(const QString &base9) {
    return withDigit(withDigit(base9, 10), 11);
}

QString formatCnpj(const QString &d) {
    return QStringLiteral("%1.%2.%3/%4-%5")
        .arg(d.mid(0, 2), d.mid(2, 3), d.mid(5, 3), d.mid(8, 4), d.mid(12, 2));
}

QString formatCpf(const QString &d) {
    return QStringLiteral("%1.%2.%3-%4").arg(d.mid(0, 3), d.mid(3, 3), d.mid(6, 3), d.mid(9, 2));
}

// A bank's own check digit (237-2, 001-9, 748-X).
QString bankDigit(int code) {
    const int d = 11 - pkg_remessa::modulo11(QStringLiteral("%1").arg(code, 3, 10, QLatin1Char('0')), 9);
    return d == 10 ? QStringLiteral("X") : d == 11 ? QStringLiteral("0") : QString::number(d);
}

QString zeros(qint64 value, int width) {
    return QStringLiteral("%1").arg(value, width, 10, QLatin1Char('0'));
}
QString zeros(const QString &digits, int width) {
    return digits.rightJustified(width, u'0');
}

// Lower-case ASCII letters and digits of a name, for made-up e-mail addresses.
QString slug(const QString &text) {
    QString out;
    for (QChar c : text.normalized(QString::NormalizationForm_D).toLower())
        if ((c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9')) out += c;
    return out;
}

// ================================================================ deterministic choices

// A fixed seed and plain modulo arithmetic: the standard engine's sequence is the same on every
// platform (the standard distributions are not), so every database gets the same demo.
class Dice {
public:
    int below(int n) { return int(engine_() % std::uint32_t(n)); }
    int between(int low, int high) { return low + below(high - low + 1); }
    bool chance(int percent) { return below(100) < percent; }
    // n digits, the first one not zero.
    QString digits(int n) {
        QString s = QString::number(between(1, 9));
        while (s.size() < n)
            s += QChar(char16_t(u'0' + below(10)));
        return s;
    }
    template <class T> const T &pick(const std::vector<T> &items) {
        return items[std::size_t(below(int(items.size())))];
    }

    Dice() = default;
    explicit Dice(std::uint32_t seed) : engine_(seed) {}

private:
    std::mt19937 engine_{20240611u};
};

// ================================================================ one prepared INSERT per table

// Builds "INSERT INTO T (A, B) VALUES (:A, :B)" once; each row binds what it knows and runs.
// After a row every parameter is cleared, so a column a row does not set is stored as Null.
class Insert {
public:
    Insert(Connection &connection, const char *table, std::initializer_list<const char *> columns)
        : query_(connection, sql(table, columns)) {}

    Insert &key(const char *column, double value) {
        param(column).setAsFloat(value);
        return *this;
    }
    Insert &number(const char *column, double value) { return key(column, value); }
    Insert &money(const char *column, double value) { return key(column, platform::RoundCents(value)); }
    Insert &integer(const char *column, qint64 value) {
        param(column).setAsInteger(value);
        return *this;
    }
    Insert &text(const char *column, const QString &value) {
        if (value.isNull())
            param(column).Clear();
        else
            param(column).setAsString(value);
        return *this;
    }
    Insert &date(const char *column, const QDate &value) {
        param(column).setAsDate(value);
        return *this;
    }
    void run() {
        query_.ExecSQL();
        for (int i = 0; i < query_.ParamCount(); ++i)
            query_.Params(i).Clear();
    }

private:
    static QString sql(const char *table, std::initializer_list<const char *> columns) {
        QStringList names, params;
        for (const char *c : columns) {
            names << QString::fromLatin1(c);
            params << u':' + QString::fromLatin1(c);
        }
        return QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
            .arg(QString::fromLatin1(table), names.join(QStringLiteral(", ")),
                 params.join(QStringLiteral(", ")));
    }
    platform::Param &param(const char *column) { return query_.ParamByName(QString::fromLatin1(column)); }

    Query query_;
};

// ================================================================ what the banks expect

// How each bank numbers titles and names its portfolio. nossoDigits: digits of the stored bank
// number (without check digit); accountDigits: digits of an account number at the bank;
// carteira: the portfolio printed on the boleto, carteiraRemessa: as the remittance writes it;
// imprimeBoleto: 1 where the ERP computes the printed number itself (the company prints the
// boleto), 0 where the bank's own number travels as stored.
struct BankProfile {
    int code;
    int nossoDigits;
    int accountDigits;
    const char *carteira;
    const char *carteiraRemessa;
    const char *variacao;
    int imprimeBoleto;
};

// clang-format off
const std::vector<BankProfile> kProfiles = {
    {1, 17, 6, "17", "17", "019", 1},   // 7-digit agreement followed by a 10-digit sequence
    {4, 7, 6, "21", "21", nullptr, 1},
    {21, 8, 6, "11", "11", nullptr, 0},
    {33, 7, 8, "101", "5", nullptr, 1},
    {85, 10, 5, "1", "1", nullptr, 0},
    {104, 15, 8, "RG", "1", nullptr, 1}, // SIGCB: 15 digits, registered ("14") modality
    {107, 11, 7, "5", "5", nullptr, 0},
    {208, 8, 5, "109", "109", nullptr, 0},
    {224, 8, 7, "09", "09", nullptr, 0},
    {229, 11, 7, "09", "09", nullptr, 1},
    {237, 11, 7, "09", "09", nullptr, 1},
    {246, 11, 7, "09", "09", nullptr, 0},
    {320, 6, 6, "1", "1", nullptr, 1},
    {329, 11, 7, "09", "09", nullptr, 0},
    {341, 8, 5, "109", "109", nullptr, 0},
    {348, 11, 7, "09", "09", nullptr, 1},
    {356, 7, 7, "20", "20", nullptr, 0},
    {399, 10, 6, "CSB", "1", nullptr, 1},
    {409, 10, 6, "5", "5", nullptr, 1},
    {422, 8, 6, "1", "1", nullptr, 1},
    {453, 7, 6, "1", "1", nullptr, 1},
    {457, 11, 7, "09", "09", nullptr, 0},
    {604, 10, 6, "1", "1", nullptr, 0},
    {611, 11, 6, "1", "1", nullptr, 0},
    {623, 11, 6, "1", "1", nullptr, 0},
    {630, 10, 6, "1", "1", nullptr, 0},
    {633, 11, 7, "09", "09", nullptr, 1},
    {637, 10, 6, "1", "1", nullptr, 1},
    {638, 11, 6, "1", "1", nullptr, 0},
    {643, 8, 6, "1", "1", nullptr, 0},
    {653, 11, 7, "09", "09", nullptr, 1},
    {655, 10, 6, "1", "1", nullptr, 0},
    {707, 11, 7, "121", "121", "09", 1}, // numbered as Bradesco with the variation as portfolio
    {745, 11, 6, "100", "100", nullptr, 1},
    {748, 8, 5, "1", "1", nullptr, 1},  // year (2) + byte (1) + sequence (5)
    {756, 7, 5, "1", "1", nullptr, 0},
};
// clang-format on

const BankProfile &profileOf(int code) {
    static const BankProfile fallback{0, 10, 6, "1", "1", nullptr, 0};
    for (const BankProfile &p : kProfiles)
        if (p.code == code) return p;
    return fallback;
}

// Banks whose returns follow Bradesco's CNAB 400: paid in a notary's office (15) and paid after a
// write-off (17) settle as well.
bool bradescoLike(int code) {
    return code == 237 || code == 107 || code == 329 || code == 348 || code == 457;
}

// Occurrences that report a payment, per bank, with the bank's wording.
std::vector<std::pair<int, const char *>> paidOccurrences(int code) {
    // Bradesco's returns, and the factoring companies' that come as Bradesco's with a payment of a
    // title they bought reported as 05.
    if (code == 237)
        return {{5, "LIQUIDACAO DE TITULO CEDIDO"},
                {6, "LIQUIDACAO NORMAL"},
                {15, "LIQUIDACAO EM CARTORIO"},
                {17, "LIQUIDACAO APOS BAIXA"}};
    if (bradescoLike(code))
        return {{6, "LIQUIDACAO NORMAL"}, {15, "LIQUIDACAO EM CARTORIO"}, {17, "LIQUIDACAO APOS BAIXA"}};
    if (code == 1)
        return {{5, "LIQUIDADO SEM REGISTRO"},
                {6, "LIQUIDACAO NORMAL"},
                {7, "LIQUIDACAO POR CONTA"},
                {15, "LIQUIDACAO EM CARTORIO"}};
    if (code == 33)
        return {{6, "LIQUIDACAO NORMAL"}, {7, "LIQUIDACAO POR CONTA"}, {8, "LIQUIDACAO POR SALDO"}};
    if (code == 341 || code == 208) return {{6, "LIQUIDACAO NORMAL"}, {8, "LIQUIDACAO EM CARTORIO"}};
    if (code == 85 || code == 756) return {{6, "LIQUIDACAO"}, {17, "LIQUIDACAO APOS BAIXA"}};
    if (code == 104) return {{21, "LIQUIDACAO"}, {22, "LIQUIDACAO EM CARTORIO"}};
    return {{6, "LIQUIDACAO NORMAL"}};
}

// The occurrence by which the bank confirms a title's entry: Caixa's "01", "02" elsewhere.
int entryConfirmedOccurrence(int code) {
    return code == 104 ? 1 : 2;
}

// Digits of the company's code (agreement) at the bank, as each layout reads it: Banco do Brasil's
// 7-digit agreements, Caixa's 6- or 7-digit beneficiary code, Banestes' 11 digits, 12 at Cruzeiro
// do Sul and Prosper, 8 for the factoring companies that collect through Itaú. Bradesco's 20-digit
// field holds a 7-digit code filled with zeros, as the bank issues it.
int agreementDigits(const DemoGenerator &g) {
    const QString name = QString::fromLatin1(g.exportName);
    if (name.endsWith(u"_caixa")) return 6;
    if (name.endsWith(u"_kobold") || name.endsWith(u"_zfac") || name.endsWith(u"_trend_bank")) return 8;
    switch (g.bankCode) {
    case 21:
        return 11;
    case 229:
    case 638:
        return 12;
    default:
        return 7;
    }
}

// ================================================================ places and people

struct City {
    const char *name;
    const char *uf;
    const char *cepPrefix; // five digits
    const char *ddd;       // telephone area code
    double ibge;
};

// clang-format off
const std::vector<City> kCities = {
    {"São Paulo", "SP", "01310", "11", 3550308},        {"Florianópolis", "SC", "88010", "48", 4205407},
    {"Niterói", "RJ", "24020", "21", 3303302},          {"Rio de Janeiro", "RJ", "20040", "21", 3304557},
    {"Belo Horizonte", "MG", "30130", "31", 3106200},   {"Curitiba", "PR", "80020", "41", 4106902},
    {"Porto Alegre", "RS", "90010", "51", 4314902},     {"Goiânia", "GO", "74015", "62", 5208707},
    {"Belém", "PA", "66015", "91", 1501402},            {"Maceió", "AL", "57020", "82", 2704302},
    {"Vitória", "ES", "29010", "27", 3205309},          {"São Luís", "MA", "65010", "98", 2111300},
    {"Ribeirão Preto", "SP", "14010", "16", 3543402},   {"Jundiaí", "SP", "13201", "11", 3525904},
    {"Blumenau", "SC", "89010", "47", 4202404},         {"Criciúma", "SC", "88801", "48", 4204608},
    {"Maringá", "PR", "87013", "44", 4115200},          {"Uberlândia", "MG", "38400", "34", 3170206},
    {"Cuiabá", "MT", "78005", "65", 5103403},           {"João Pessoa", "PB", "58010", "83", 2507507},
    {"São José dos Campos", "SP", "12210", "12", 3549904}, {"Brasília", "DF", "70040", "61", 5300108},
    {"Recife", "PE", "50010", "81", 2611606},           {"Salvador", "BA", "40020", "71", 2927408},
};

const std::vector<const char *> kStreets = {
    "Rua São João", "Av. Sete de Setembro", "Rua da Conceição", "Rua Barão do Rio Branco",
    "Av. Getúlio Vargas", "Rua Marechal Deodoro", "Travessa São José", "Rua Dom Pedro II",
    "Av. Brasil", "Rua XV de Novembro", "Rua Tiradentes", "Alameda Santos", "Rua Coronel Vidal Ramos",
    "Rua Felipe Schmidt", "Praça da Sé", "Rua Conselheiro Mafra", "Av. Presidente Juscelino Kubitschek",
};

const std::vector<const char *> kDistricts = {
    "Centro", "Jardim América", "Vila Mariana", "Trindade", "Boa Vista", "Santa Efigênia",
    "Água Verde", "Itaim Bibi", "Coqueiros", "Jardim Botânico", "Funcionários", "Petrópolis",
};

// Companies (CNPJ) first, then persons (CPF).
const std::vector<const char *> kCompanyClients = {
    "José da Silva Açougue ME", "Padaria Pão de Açúcar Ltda", "Mercearia São Jorge Eireli",
    "Construtora Ômega Engenharia Ltda", "Auto Peças Irmãos Gonçalves Ltda",
    "Distribuidora de Bebidas Guaíba S.A.", "Confecções Ipê Amarelo Ltda", "Supermercado Araújo & Filhos Ltda",
    "Tecelagem Jaraguá Ltda", "Madeireira Paraná Ltda", "Materiais de Construção Fonseca Ltda",
    "Restaurante Sabor Mineiro Ltda ME", "Livraria Acadêmica Ltda", "Óptica Visão Clara Ltda",
    "Indústria de Móveis Três Irmãos Ltda", "Clínica Veterinária São Francisco Ltda",
    "Transportadora Rápido Catarinense Ltda", "Agropecuária Vale do Itajaí Ltda", "Gráfica e Editora Ação Ltda",
    "Cerâmica Santa Luzia Ltda", "Café Torrefação Nossa Senhora d'Abadia Ltda", "Pousada Recanto São Luís Ltda",
};

const std::vector<const char *> kPersonClients = {
    "Maria Aparecida dos Santos", "João Batista Conceição", "Antônio Carlos Pereira", "Ana Lúcia Gonçalves",
    "Luís Fernando Araújo", "Márcia Regina Simões", "Sebastião Ribeiro Júnior", "Cecília Magalhães Brandão",
    "Vinícius Tavares de Moraes", "Conceição Aparecida Lemos", "Fábio Assunção Mendes", "Letícia Castelo Branco",
    "Raimundo Nonato Falcão", "Glória Maria Prado", "Jéssica Müller Schmidt", "André Luiz Câmara",
};
// clang-format on

// ================================================================ the loader

constexpr const char *kUser = "ORBIS";

// ERP collection instructions. Sent to the bank (GERA_REMESSA 1), or reported by it (0).
enum Instrucao {
    Entrada = 1,
    PedidoBaixa = 2,
    Abatimento = 4,
    AlteracaoVencimento = 6,
    Protestar = 9,
    EntradaConfirmada = 20,
    Liquidacao = 21,
    Baixa = 22,
    Rejeicao = 23,
    Tarifa = 24,
    AbatimentoConcedido = 25,
    VencimentoAlterado = 26,
};

constexpr int kTipoBaixaBancaria = 1;
constexpr int kTipoBaixaFatura = 2;
constexpr int kTipoBaixaDesconto = 3;
constexpr int kHistoricoRecebimento = 101;

struct Account {
    const DemoGenerator *generator;
    double key = 0;
    double company = 0;
    double especie = 0;
    int bank = 0;
    QString numero;
    QString agreement; // CODIGO_EMPRESA_BANCO as digits
};

class Loader {
public:
    explicit Loader(Connection &connection) : c_(connection), today_(QDate::currentDate()) {}

    DemoSummary run() {
        configuration();
        companies();
        banks();
        instructions();
        settlementSetup();
        accounts();
        clients();
        titlesAndRemittances();
        postalCodes();
        webServiceAccount();
        return summary_;
    }

private:
    double next(const char *sequence) { return c_.nextValue(QString::fromLatin1(sequence)); }

    // A postal code used by an address, remembered for ORBIS.CEP.
    QString cep(const City &city, const QString &street, const QString &district) {
        QString code;
        do {
            code = QString::fromLatin1(city.cepPrefix) + u'-' + zeros(dice_.below(1000), 3);
        } while (ceps_.contains(code));
        ceps_.insert(code, {street, district, &city});
        return code;
    }

    QString uniqueDigits(int n) {
        QString d;
        do {
            d = dice_.digits(n);
        } while (used_.contains(d));
        used_.insert(d);
        return d;
    }

    void configuration() {
        Insert(c_, "ORBIS.CONFIG_ORBIS",
               {"ID_CONFIG_ORBIS", "CALCULO_MORA", "CALCULO_MULTA", "ATIVA_LOG_AUDITORIA"})
            .key("ID_CONFIG_ORBIS", 1)
            .text("CALCULO_MORA", QStringLiteral("METODO_C"))
            .text("CALCULO_MULTA", QStringLiteral("METODO_C"))
            .integer("ATIVA_LOG_AUDITORIA", 1)
            .run();

        // Rights on the module's screens: nothing denied.
        Insert rights(c_, "ORBIS.DIREITOS_USUARIO",
                      {"USUARIO", "PROGRAMA", "NO_INSERT", "NO_UPDATE", "NO_DELETE"});
        for (const char *program :
             {"F_ArquivoRetorno", "F_ArquivoRetornoDetalhe", "F_ArquivoRemessaDetalhe", "F_PesquisaGlobal"})
            rights.text("USUARIO", QString::fromLatin1(kUser))
                .text("PROGRAMA", QString::fromLatin1(program))
                .integer("NO_INSERT", 0)
                .integer("NO_UPDATE", 0)
                .integer("NO_DELETE", 0)
                .run();
    }

    void companies() {
        struct Company {
            const char *razao, *fantasia, *endereco, *numero, *complemento, *bairro, *cidade, *uf, *cep,
                *fone, *email;
        };
        const Company list[] = {
            {"Comercial Paulista de Ferragens Ltda", "Ferragens Paulista", "Av. Paulista", "1578",
             "Conjunto 42", "Bela Vista", "São Paulo", "SP", "01310-200", "(11) 3251-4000",
             "financeiro@ferragenspaulista.com.br"},
            {"Distribuidora Fluminense de Alimentos S.A.", "Fluminense Alimentos", "Rua da Conceição", "188",
             nullptr, "Centro", "Niterói", "RJ", "24020-082", "(21) 2620-7300",
             "cobranca@fluminensealimentos.com.br"},
        };
        Insert empresa(c_, "ORBIS_FIS.EMPRESA",
                       {"CODIGO_EMPRESA", "RAZAO_SOCIAL", "NOME_FANTASIA", "TIPO_PESSOA", "CNPJ", "ENDERECO",
                        "NUMERO_ENDERECO", "COMPLEMENTO", "BAIRRO", "CIDADE", "UF", "CEP", "FONE", "EMAIL"});
        Insert permitida(c_, "ORBIS.EMPRESAS_PERMITIDAS", {"USUARIO", "CODIGO_EMPRESA"});
        int code = 0;
        for (const Company &e : list) {
            ++code;
            const QString cnpj = cnpjOf(uniqueDigits(8), 1);
            companyCnpj_ << formatCnpj(cnpj);
            companyName_ << QString::fromUtf8(e.razao);
            empresa.key("CODIGO_EMPRESA", code)
                .text("RAZAO_SOCIAL", QString::fromUtf8(e.razao))
                .text("NOME_FANTASIA", QString::fromUtf8(e.fantasia))
                .text("TIPO_PESSOA", QStringLiteral("J"))
                .text("CNPJ", formatCnpj(cnpj))
                .text("ENDERECO", QString::fromUtf8(e.endereco))
                .text("NUMERO_ENDERECO", QString::fromUtf8(e.numero))
                .text("COMPLEMENTO", e.complemento ? QString::fromUtf8(e.complemento) : QString())
                .text("BAIRRO", QString::fromUtf8(e.bairro))
                .text("CIDADE", QString::fromUtf8(e.cidade))
                .text("UF", QString::fromUtf8(e.uf))
                .text("CEP", QString::fromUtf8(e.cep))
                .text("FONE", QString::fromUtf8(e.fone))
                .text("EMAIL", QString::fromUtf8(e.email))
                .run();
            permitida.text("USUARIO", QString::fromLatin1(kUser)).key("CODIGO_EMPRESA", code).run();
            const City *city = nullptr;
            for (const City &c : kCities)
                if (QString::fromUtf8(c.name) == QString::fromUtf8(e.cidade)) city = &c;
            ceps_.insert(QString::fromUtf8(e.cep),
                         {QString::fromUtf8(e.endereco), QString::fromUtf8(e.bairro), city});
        }
        summary_.empresas = code;
    }

    void banks() {
        Insert banco(c_, "ORBIS_FIN.BANCO",
                     {"CODIGO_BANCO", "NOME", "DIGITO", "RETORNO_COBRANCA_ELETRONICA", "PREFIXO_RETORNO",
                      "EXTENSAO_RETORNO", "PREFIXO_REMESSA", "EXTENSAO_REMESSA", "DENSIDADE_GRAVACAO",
                      "VERSAO_LEIAUTE_ARQUIVO", "VERSAO_LEIAUTE_LOTE"});
        Insert agencia(c_, "ORBIS_FIN.AGENCIA",
                       {"SEQUENCIAL_AGENCIA", "CODIGO_BANCO", "CODIGO_AGENCIA", "DIGITO", "NOME", "CNPJ",
                        "CIDADE", "UF"});
        Insert carteira(c_, "ORBIS_FIN.CARTEIRA",
                        {"CODIGO_CARTEIRA", "CODIGO_BANCO", "DESCRICAO", "CARTEIRA_IMPRESSAO",
                         "CARTEIRA_REMESSA", "VARIACAO", "TIPO_COBRANCA", "COBRANCA_REGISTRADA",
                         "IMPRIME_BOLETO", "ESPECIE_BOLETO", "INSTRUCAO_1", "INSTRUCAO_2", "DIAS_PROTESTO",
                         "DIAS_DEVOLUCAO"});
        for (const DemoBank &b : demoBanks()) {
            const QString importer = QString::fromLatin1(b.importer);
            const QString prefix = QString::fromLatin1(b.returnPrefix);
            banco.key("CODIGO_BANCO", b.code)
                .text("NOME", QString::fromLatin1(b.name))
                .text("DIGITO", bankDigit(b.code))
                .text("RETORNO_COBRANCA_ELETRONICA", importer.isEmpty() ? QString() : importer)
                .text("PREFIXO_RETORNO", prefix.isEmpty() ? QString() : prefix)
                .text("EXTENSAO_RETORNO", QString::fromLatin1(b.returnExtension))
                .text("PREFIXO_REMESSA", prefix.isEmpty() ? QString() : prefix)
                .text("EXTENSAO_REMESSA", b.code == 748 ? QStringLiteral("CRM") : QStringLiteral("REM"))
                .text("DENSIDADE_GRAVACAO", QStringLiteral("01600"))
                .text("VERSAO_LEIAUTE_ARQUIVO", QStringLiteral("087"))
                .text("VERSAO_LEIAUTE_LOTE", QStringLiteral("045"))
                .run();

            // One branch per bank, in the city the bank's demo accounts are kept.
            const City &city = b.code == 748   ? kCities[6]
                               : b.code == 21  ? kCities[10]
                               : b.code == 85  ? kCities[14]
                               : b.code == 756 ? kCities[1]
                                               : kCities[0];
            Branch branch;
            branch.key = next("ORBIS_FIN.SQ_AGENCIA");
            branch.code = QString::number(dice_.between(1000, 9899));
            branch.digit = QString::number(usualDigit(pkg_remessa::modulo11(branch.code, 9)));
            agencia.key("SEQUENCIAL_AGENCIA", branch.key)
                .key("CODIGO_BANCO", b.code)
                .key("CODIGO_AGENCIA", branch.code.toDouble())
                .text("DIGITO", branch.digit)
                .text("NOME", QStringLiteral("Agência ") + QString::fromUtf8(city.name))
                .text("CNPJ", formatCnpj(cnpjOf(uniqueDigits(8), dice_.between(100, 4999))))
                .text("CIDADE", QString::fromUtf8(city.name))
                .text("UF", QString::fromLatin1(city.uf))
                .run();
            branches_.insert(b.code, branch);

            // One portfolio per bank: registered simple collection of commercial duplicates.
            const BankProfile &p = profileOf(b.code);
            const double walletKey = ++walletCount_;
            wallets_.insert(b.code, walletKey);
            carteira.key("CODIGO_CARTEIRA", walletKey)
                .key("CODIGO_BANCO", b.code)
                .text("DESCRICAO", QStringLiteral("COBRANÇA SIMPLES REGISTRADA - CARTEIRA %1")
                                       .arg(QString::fromLatin1(p.carteira)))
                .text("CARTEIRA_IMPRESSAO", QString::fromLatin1(p.carteira))
                .text("CARTEIRA_REMESSA", QString::fromLatin1(p.carteiraRemessa))
                .text("VARIACAO", p.variacao ? QString::fromLatin1(p.variacao) : QString())
                .integer("TIPO_COBRANCA", 0)
                .integer("COBRANCA_REGISTRADA", 1)
                .integer("IMPRIME_BOLETO", p.imprimeBoleto)
                .text("ESPECIE_BOLETO", QStringLiteral("DM"))
                .text("INSTRUCAO_1", QStringLiteral("00"))
                .text("INSTRUCAO_2", QStringLiteral("00"))
                .integer("DIAS_PROTESTO", 0)
                .integer("DIAS_DEVOLUCAO", 0)
                .run();
        }
        summary_.bancos = int(demoBanks().size());
    }

    void instructions() {
        struct Erp {
            int code;
            const char *descricao;
            int geraRemessa;
            const char *complemento; // "D" date, "N" number
            int plugBoleto;          // boleto web-service movement code, 0 none
        };
        const Erp list[] = {
            {Entrada, "ENTRADA DE TITULO", 1, nullptr, 0},
            {PedidoBaixa, "PEDIDO DE BAIXA", 1, nullptr, 0},
            {Abatimento, "CONCESSAO DE ABATIMENTO", 1, "N", 0},
            {AlteracaoVencimento, "ALTERACAO DE VENCIMENTO", 1, "D", 0},
            {Protestar, "PROTESTAR", 1, nullptr, 0},
            {EntradaConfirmada, "ENTRADA CONFIRMADA", 0, nullptr, 2},
            {Liquidacao, "LIQUIDACAO", 0, nullptr, 6},
            {Baixa, "BAIXA", 0, nullptr, 9},
            {Rejeicao, "REJEICAO", 0, nullptr, 3},
            {Tarifa, "TARIFA", 0, nullptr, 28},
            {AbatimentoConcedido, "ABATIMENTO CONCEDIDO", 0, nullptr, 12},
            {VencimentoAlterado, "VENCIMENTO ALTERADO", 0, nullptr, 14},
        };
        Insert erp(c_, "ORBIS_FIN.INSTRUCAO_COBRANCA",
                   {"CODIGO_INSTRUCAO_COBRANCA", "DESCRICAO", "GERA_REMESSA", "TIPO_COMPLEMENTO",
                    "OCORRENCIA_PLUGBOLETO"});
        for (const Erp &i : list) {
            erp.key("CODIGO_INSTRUCAO_COBRANCA", i.code)
                .text("DESCRICAO", QString::fromLatin1(i.descricao))
                .integer("GERA_REMESSA", i.geraRemessa)
                .text("TIPO_COMPLEMENTO", i.complemento ? QString::fromLatin1(i.complemento) : QString());
            if (i.plugBoleto) erp.key("OCORRENCIA_PLUGBOLETO", i.plugBoleto);
            erp.run();
        }

        // Each bank's code for what the ERP sends, and the ERP meaning of what the bank reports.
        Insert banco(c_, "ORBIS_FIN.INSTRUCAO_BANCO",
                     {"ID_INSTRUCAO_BANCO", "CODIGO_BANCO", "CODIGO_INSTRUCAO_COBRANCA", "CODIGO_INSTRUCAO",
                      "DESCRICAO", "LIQUIDA_TITULO", "RETORNA_TIT_CARTEIRA_COBRANCA", "NAO_ENVIAR"});
        for (const DemoBank &b : demoBanks()) {
            struct Mapping {
                int erp;
                int bank;
                const char *descricao;
                int liquida;
            };
            std::vector<Mapping> rows = {
                {Entrada, 1, "REMESSA", 0},
                {PedidoBaixa, 2, "PEDIDO DE BAIXA", 0},
                {Abatimento, 4, "CONCESSAO DE ABATIMENTO", 0},
                {AlteracaoVencimento, 6, "ALTERACAO DE VENCIMENTO", 0},
                {Protestar, 9, "PEDIDO DE PROTESTO", 0},
                {EntradaConfirmada, entryConfirmedOccurrence(b.code), "ENTRADA CONFIRMADA", 0},
                {Rejeicao, 3, "ENTRADA REJEITADA", 0},
                {Baixa, 9, "BAIXADO AUTOMATICAMENTE", 0},
                {Baixa, 10, "BAIXADO CONFORME INSTRUCOES", 0},
                {AbatimentoConcedido, 12, "ABATIMENTO CONCEDIDO", 0},
                {VencimentoAlterado, 14, "VENCIMENTO ALTERADO", 0},
                {Tarifa, 28, "DEBITO DE TARIFAS/CUSTAS", 0},
            };
            for (const auto &[code, descricao] : paidOccurrences(b.code))
                rows.push_back({Liquidacao, code, descricao, 1});
            for (const Mapping &m : rows)
                banco.key("ID_INSTRUCAO_BANCO", next("ORBIS_FIN.SQ_INSTRUCAO_BANCO"))
                    .key("CODIGO_BANCO", b.code)
                    .key("CODIGO_INSTRUCAO_COBRANCA", m.erp)
                    .key("CODIGO_INSTRUCAO", m.bank)
                    .text("DESCRICAO", QString::fromLatin1(m.descricao))
                    .integer("LIQUIDA_TITULO", m.liquida)
                    // A write-off hands the title back from the bank's collection to the company.
                    .integer("RETORNA_TIT_CARTEIRA_COBRANCA", m.erp == Baixa ? 1 : 0)
                    .integer("NAO_ENVIAR", 0)
                    .run();
        }
    }

    void settlementSetup() {
        Insert tipo(c_, "ORBIS_FIN.TIPO_BAIXA", {"CODIGO_TIPO_BAIXA", "DESCRICAO", "TIPO"});
        tipo.key("CODIGO_TIPO_BAIXA", kTipoBaixaBancaria)
            .text("DESCRICAO", QStringLiteral("LIQUIDACAO BANCARIA"))
            .text("TIPO", QStringLiteral("B"))
            .run();
        tipo.key("CODIGO_TIPO_BAIXA", kTipoBaixaFatura)
            .text("DESCRICAO", QStringLiteral("RECEBIMENTO FATURA"))
            .text("TIPO", QStringLiteral("N"))
            .run();
        tipo.key("CODIGO_TIPO_BAIXA", kTipoBaixaDesconto)
            .text("DESCRICAO", QStringLiteral("DESCONTO DE DUPLICATAS"))
            .text("TIPO", QStringLiteral("N"))
            .run();

        // Movement kinds: "C" credit, "D" debit.
        Insert historico(c_, "ORBIS_FIN.HISTORICO_BANCARIO",
                         {"CODIGO_HISTORICO_BANCARIO", "DESCRICAO", "CODIGO_ESPECIE_MOVIMENTO"});
        const std::tuple<int, const char *, const char *> historicos[] = {
            {kHistoricoRecebimento, "RECEBIMENTO DE TITULOS EM COBRANCA", "C"},
            {102, "TARIFA BANCARIA DE COBRANCA", "D"},
            {103, "DESPESAS DE CARTORIO", "D"},
        };
        for (const auto &[code, descricao, especie] : historicos)
            historico.key("CODIGO_HISTORICO_BANCARIO", code)
                .text("DESCRICAO", QString::fromLatin1(descricao))
                .text("CODIGO_ESPECIE_MOVIMENTO", QString::fromLatin1(especie))
                .run();

        // Financial parameters of each company. The first makes a short payment a rebate
        // instruction, the second settles it partially; surcharges are accepted ("S": neither "N"
        // nor "T").
        Insert parametros(c_, "ORBIS_FIN.PARAMETROS",
                          {"ID_PARAMETRO", "CODIGO_EMPRESA", "DIRETORIO_RETORNO", "DIRETORIO_REMESSA",
                           "BANCO_PADRAO", "TIPO_DESCONTO_COBRANCA", "TIPO_ACRESCIMO_COBRANCA",
                           "INSTRUCAO_ABATIMENTO_COBRANCA", "TIPO_BAIXA_DESCONTO_DUPLICATA",
                           "CODIGO_HISTORICO", "CODIGO_TIPO_BAIXA", "REC_ACRESCIMO1", "REC_DESCONTO1"});
        const QString home = QDir::homePath() + QStringLiteral("/cobranca/empresa%1/");
        for (int company = 1; company <= summary_.empresas; ++company)
            parametros.key("ID_PARAMETRO", next("ORBIS_FIN.SQ_PARAMETROS"))
                .key("CODIGO_EMPRESA", company)
                .text("DIRETORIO_RETORNO", home.arg(company) + QStringLiteral("retorno"))
                .text("DIRETORIO_REMESSA", home.arg(company) + QStringLiteral("remessa"))
                .key("BANCO_PADRAO", 237)
                .text("TIPO_DESCONTO_COBRANCA", company == 1 ? QStringLiteral("I") : QStringLiteral("P"))
                .text("TIPO_ACRESCIMO_COBRANCA", QStringLiteral("S"))
                .key("INSTRUCAO_ABATIMENTO_COBRANCA", Abatimento)
                .key("TIPO_BAIXA_DESCONTO_DUPLICATA", kTipoBaixaDesconto)
                .key("CODIGO_HISTORICO", kHistoricoRecebimento)
                .key("CODIGO_TIPO_BAIXA", kTipoBaixaBancaria)
                .key("REC_ACRESCIMO1", 311020)
                .key("REC_DESCONTO1", 412010)
                .run();
    }

    // The boleto web service's account: a Bradesco account whose returns go through the service
    // ("PM", manual), with its titles and pending remittance. Drawn with dice of its own, so the
    // file accounts' data is what it always was.
    void webServiceAccount() {
        std::swap(dice_, webServiceDice_);
        const std::size_t first = accounts_.size();
        for (const DemoGenerator &g : demoGenerators())
            if (QLatin1StringView(g.exportName) == QLatin1StringView("ex_gera_remessa_cobranca_bradesco")) {
                accounts({&g}, QStringLiteral("PM"));
                break;
            }
        titlesAndRemittances(first);
        std::swap(dice_, webServiceDice_);
    }

    void accounts() {
        std::vector<const DemoGenerator *> all;
        for (const DemoGenerator &g : demoGenerators())
            all.push_back(&g);
        accounts(all, QStringLiteral("SM"));
    }

    // One account per generator, of the transfer mode given.
    void accounts(const std::vector<const DemoGenerator *> &generators, const QString &tipoRemessa) {
        Insert conta(c_, "ORBIS_FIN.CONTA_CORRENTE",
                     {"SEQUENCIAL_CONTA_CORRENTE",
                      "SEQUENCIAL_AGENCIA",
                      "CODIGO_EMPRESA",
                      "NUMERO_CONTA",
                      "DIGITO",
                      "NOME",
                      "ATIVA",
                      "LAYOUT_REMESSA",
                      "LAYOUT_RETORNO",
                      "TIPO_REMESSA",
                      "GERADOR_REMESSA",
                      "RETORNO_COBRANCA_ELETRONICA",
                      "VALIDA_PREFIXO_EXT_RETORNO",
                      "UTILIZA_COBREBEMX",
                      "RETORNO_DATA_BAIXA_TITULO",
                      "COBRANCA_CAUCIONADA",
                      "CODIGO_EMPRESA_BANCO",
                      "IDENTIFICACAO_EMPRESA_COBRANCA",
                      "CODIGO_CEDENTE",
                      "DIGITO_CEDENTE",
                      "POSTO_AGENCIA",
                      "ACEITE_COBRANCA",
                      "TIPO_CNPJ_REMESSA",
                      "DIAS_RECEB_APOS_VENCIMENTO",
                      "IMPRIME_SACADOR_AVALISTA",
                      "SACADOR_AVALISTA",
                      "TIPO_PESSOA_AVALISTA",
                      "CPF_CNPJ_AVALISTA",
                      "LOCAL_PAGAMENTO"});
        Insert especie(c_, "ORBIS_FIN.ESPECIE_COBRANCA",
                       {"ID_ESPECIE_COBRANCA", "SEQUENCIAL_CONTA_CORRENTE", "CODIGO_CARTEIRA", "DESCRICAO",
                        "ENVIA_VENCIMENTO_ORIGINAL"});
        Insert retorno(c_, "ORBIS_FIN.CONTA_CORRENTE_RETORNO",
                       {"ID_CONTA_CORRENTE_RETORNO", "SEQUENCIAL_CONTA_CORRENTE", "CODIGO_CARTEIRA_BANCO",
                        "CODIGO_HISTORICO_BANCARIO", "CODIGO_TIPO_BAIXA", "CODIGO_CARTEIRA"});

        QMap<QString, int> importerLayout;
        for (const DemoImporter &i : demoImporters())
            importerLayout.insert(QString::fromLatin1(i.exportName), i.layoutRetorno);
        QMap<int, QString> bankImporter;
        for (const DemoBank &b : demoBanks())
            bankImporter.insert(b.code, QString::fromLatin1(b.importer));

        QSet<QString> &numbers = accountNumbers_;
        int index = 0;
        for (const DemoGenerator *generator : generators) {
            const DemoGenerator &g = *generator;
            Account a;
            a.generator = &g;
            a.bank = g.bankCode;
            a.company = 1 + index++ % 2; // accounts alternate between the two companies
            a.key = next("ORBIS_FIN.SQ_CONTA_CORRENTE");
            const BankProfile &p = profileOf(g.bankCode);
            const Branch &branch = branches_[g.bankCode];
            do {
                a.numero = dice_.digits(p.accountDigits);
            } while (numbers.contains(a.numero));
            numbers.insert(a.numero);
            const bool itau = g.bankCode == 341 || g.bankCode == 208;
            // Itaú's account digit covers agency and account (módulo 10); elsewhere módulo 11 of the account.
            const QString digito = itau ? QString::number(pkg_remessa::modulo10(branch.code + a.numero))
                                        : QString::number(usualDigit(pkg_remessa::modulo11(a.numero, 9)));
            a.agreement = uniqueDigits(agreementDigits(g));

            // The company as the bank identifies it. Bradesco and the agents that collect through it:
            // zero, portfolio (3), agency (5), account (7) and digit, as their files carry it; Citibank
            // 17 digits; the others agency, account and digit in 20 positions.
            QString identificacao;
            if (bradescoLike(g.bankCode))
                identificacao = u'0' + zeros(QString::fromLatin1(p.carteira), 3) + zeros(branch.code, 5) +
                                zeros(a.numero, 7) + digito;
            else if (g.bankCode == 745)
                identificacao = uniqueDigits(17);
            else if (itau) // agency (4), "00", account (5) and its digit, as Itaú's files carry it
                identificacao = zeros(branch.code, 4) + QStringLiteral("00") + zeros(a.numero, 5) + digito;
            else
                identificacao = branch.code + zeros(a.numero, 15) + digito;

            const int cedenteDigits = g.bankCode == 748   ? 5
                                      : g.bankCode == 756 ? 8
                                      : g.bankCode == 104 ? 6
                                                          : 7;
            const QString cedente = uniqueDigits(cedenteDigits);
            const QString suffix =
                QString::fromLatin1(g.exportName).remove(QStringLiteral("ex_gera_remessa_cobranca_"));
            const bool sacador = suffix.contains(u"sacador");
            const int other = a.company == 1 ? 1 : 0; // the other company of the group

            const QString importer =
                g.importer ? QString::fromLatin1(g.importer) : bankImporter.value(g.bankCode);
            conta.key("SEQUENCIAL_CONTA_CORRENTE", a.key)
                .key("SEQUENCIAL_AGENCIA", branch.key)
                .key("CODIGO_EMPRESA", a.company)
                .text("NUMERO_CONTA", a.numero)
                .text("DIGITO", digito)
                .text("NOME", (tipoRemessa == u"SM" ? QStringLiteral("Cobrança %1 %2-%3")
                                                    : QStringLiteral("Boletos PlugBoleto %1 %2-%3"))
                                  .arg(suffix, a.numero, digito))
                .text("ATIVA", QStringLiteral("S"))
                .integer("LAYOUT_REMESSA", g.layoutRemessa)
                .integer("LAYOUT_RETORNO", importerLayout.value(importer, g.layoutRemessa))
                .text("TIPO_REMESSA", tipoRemessa)
                .text("GERADOR_REMESSA", QString::fromLatin1(g.exportName))
                .text("RETORNO_COBRANCA_ELETRONICA", importer.isEmpty() ? QString() : importer)
                .integer("VALIDA_PREFIXO_EXT_RETORNO", 1)
                .integer("UTILIZA_COBREBEMX", 0)
                .text("RETORNO_DATA_BAIXA_TITULO", QStringLiteral("C"))
                .integer("COBRANCA_CAUCIONADA", 0)
                .key("CODIGO_EMPRESA_BANCO", a.agreement.toDouble())
                .text("IDENTIFICACAO_EMPRESA_COBRANCA", identificacao)
                .key("CODIGO_CEDENTE", cedente.toDouble())
                .text("DIGITO_CEDENTE", QString::number(usualDigit(pkg_remessa::modulo11(cedente, 9))))
                .text("POSTO_AGENCIA", g.bankCode == 748 ? QStringLiteral("02") : QString())
                .text("ACEITE_COBRANCA", QStringLiteral("N"))
                .text("TIPO_CNPJ_REMESSA", QStringLiteral("N"))
                .integer("DIAS_RECEB_APOS_VENCIMENTO", 30)
                .integer("IMPRIME_SACADOR_AVALISTA", sacador ? 1 : 0)
                .text("LOCAL_PAGAMENTO", QStringLiteral("PAGÁVEL EM QUALQUER BANCO ATÉ O VENCIMENTO"));
            // The accounts that print a drawer/guarantor name the group's other company.
            if (sacador)
                conta.text("SACADOR_AVALISTA", companyName_[other])
                    .text("TIPO_PESSOA_AVALISTA", QStringLiteral("J"))
                    .text("CPF_CNPJ_AVALISTA", companyCnpj_[other]);
            conta.run();

            a.especie = next("ORBIS_FIN.SQ_ESPECIE_COBRANCA");
            especie.key("ID_ESPECIE_COBRANCA", a.especie)
                .key("SEQUENCIAL_CONTA_CORRENTE", a.key)
                .key("CODIGO_CARTEIRA", wallets_[g.bankCode])
                .text("DESCRICAO", QStringLiteral("DM - DUPLICATA MERCANTIL"))
                .integer("ENVIA_VENCIMENTO_ORIGINAL", 0)
                .run();

            // What a return settles with: the portfolio the bank reports, and a general row for
            // any other portfolio it may write.
            const QString walletDigits = QString::fromLatin1(p.carteiraRemessa);
            for (const bool general : {false, true}) {
                retorno.key("ID_CONTA_CORRENTE_RETORNO", next("ORBIS_FIN.SQ_CONTA_CORRENTE_RETORNO"))
                    .key("SEQUENCIAL_CONTA_CORRENTE", a.key)
                    .key("CODIGO_HISTORICO_BANCARIO", kHistoricoRecebimento)
                    .key("CODIGO_TIPO_BAIXA", kTipoBaixaBancaria)
                    .key("CODIGO_CARTEIRA", wallets_[g.bankCode]);
                if (!general) retorno.key("CODIGO_CARTEIRA_BANCO", walletDigits.toDouble());
                retorno.run();
            }
            accounts_.push_back(a);
        }
        summary_.contas = int(accounts_.size());
    }

    void clients() {
        Insert cliente(c_, "ORBIS_FIN.CLIENTE",
                       {"CODIGO_CLIENTE", "RAZAO_SOCIAL", "NOME_FANTASIA", "TIPO_PESSOA", "CNPJ", "ENDERECO",
                        "NUMERO_ENDERECO", "COMPLEMENTO", "BAIRRO", "CEP", "ENDERECO_COBRANCA",
                        "BAIRRO_COBRANCA", "CEP_COBRANCA", "FONE", "CELULAR", "EMAIL", "EMAIL_FINANCEIRO"});
        std::vector<std::pair<const char *, bool>> people;
        for (const char *n : kCompanyClients)
            people.push_back({n, true});
        for (const char *n : kPersonClients)
            people.push_back({n, false});
        int code = 0;
        for (const auto &[rawName, company] : people) {
            const QString name = QString::fromUtf8(rawName);
            const City &city = dice_.pick(kCities);
            const QString street = QString::fromUtf8(dice_.pick(kStreets));
            const QString district = QString::fromUtf8(dice_.pick(kDistricts));
            const QString area = QString::fromLatin1(city.ddd);
            const QString document =
                company ? formatCnpj(cnpjOf(uniqueDigits(8), dice_.chance(80) ? 1 : dice_.between(2, 40)))
                        : formatCpf(cpfOf(uniqueDigits(9)));
            QString fantasia = name;
            for (const char *tail : {" Ltda ME", " Ltda", " Eireli", " S.A.", " ME"})
                if (fantasia.endsWith(QString::fromLatin1(tail))) fantasia.chop(int(qstrlen(tail)));
            const QString mail = slug(fantasia);
            ++code;
            cliente.key("CODIGO_CLIENTE", code)
                .text("RAZAO_SOCIAL", name)
                .text("NOME_FANTASIA", fantasia)
                .text("TIPO_PESSOA", company ? QStringLiteral("J") : QStringLiteral("F"))
                .text("CNPJ", document)
                .text("ENDERECO", street)
                .text("NUMERO_ENDERECO", QString::number(dice_.between(10, 2999)))
                .text("COMPLEMENTO",
                      dice_.chance(25) ? QStringLiteral("Sala %1").arg(dice_.between(101, 1208)) : QString())
                .text("BAIRRO", district)
                .text("CEP", cep(city, street, district))
                .text("FONE", QStringLiteral("(%1) 3%2-%3")
                                  .arg(area)
                                  .arg(dice_.between(100, 999))
                                  .arg(dice_.between(1000, 9999)))
                .text("CELULAR", company ? QString()
                                         : QStringLiteral("(%1) 9%2-%3")
                                               .arg(area)
                                               .arg(dice_.between(8000, 9999))
                                               .arg(dice_.between(1000, 9999)))
                .text("EMAIL", company ? QStringLiteral("contato@%1.com.br").arg(mail)
                                       : QStringLiteral("%1@email.com.br").arg(mail))
                .text("EMAIL_FINANCEIRO",
                      company ? QStringLiteral("financeiro@%1.com.br").arg(mail) : QString());
            // Some companies want their boletos at the accounts department, elsewhere in town.
            if (company && code % 4 == 0) {
                const QString billingStreet = QString::fromUtf8(dice_.pick(kStreets));
                const QString billingDistrict = QString::fromUtf8(dice_.pick(kDistricts));
                cliente
                    .text("ENDERECO_COBRANCA",
                          QStringLiteral("%1, %2").arg(billingStreet).arg(dice_.between(10, 999)))
                    .text("BAIRRO_COBRANCA", billingDistrict)
                    .text("CEP_COBRANCA", cep(city, billingStreet, billingDistrict));
            }
            cliente.run();
            clients_.push_back(code);
        }
        summary_.clientes = code;
    }

    // The bank's number for a new title of this account: the digits the bank uses, unique per bank.
    QString nossoNumero(const Account &a) {
        const int sequence = ++bankSequence_[a.bank];
        const BankProfile &p = profileOf(a.bank);
        if (a.bank == 1) return a.agreement + zeros(sequence, 10);
        if (a.bank == 748) return zeros(today_.year() % 100, 2) + u'2' + zeros(sequence, 5);
        return zeros(sequence, p.nossoDigits);
    }

    // Titles and a pending remittance for the accounts from `first` on.
    void titlesAndRemittances(std::size_t first = 0) {
        Insert titulo(c_, "ORBIS_FIN.TITULO_RECEBER",
                      {"SEQUENCIAL_TITULO_RECEBER", "CODIGO_EMPRESA", "CODIGO_EMPRESA_LOCAL",
                       "CODIGO_CLIENTE", "NUMERO_TITULO", "CODIGO_BANCO", "SEQUENCIAL_CONTA_CORRENTE",
                       "ID_ESPECIE_COBRANCA", "NUMERO_TITULO_BANCO", "DATA_EMISSAO",
                       "DATA_VENCIMENTO_ORIGINAL", "DATA_VENCIMENTO", "DATA_DESCONTO", "VALOR",
                       "VALOR_ABATIMENTO", "DESCONTO", "MORA_DIARIA", "MULTA", "OBSERVACAO"});
        Insert remessa(c_, "ORBIS_FIN.REMESSA",
                       {"SEQUENCIAL_REMESSA", "CODIGO_EMPRESA", "CODIGO_BANCO", "SEQUENCIAL_CONTA_CORRENTE",
                        "NUMERO_REMESSA", "DATA", "SITUACAO"});
        Insert instrucao(c_, "ORBIS_FIN.INSTRUCAO_TITULO",
                         {"SEQUENCIAL_INSTRUCAO_RECEBER", "SEQUENCIAL_TITULO_RECEBER",
                          "CODIGO_INSTRUCAO_COBRANCA", "SEQUENCIAL_REMESSA", "DATA", "USUARIO", "COMPLEMENTO",
                          "SITUACAO_APROVACAO"});

        int *invoice = invoice_;
        for (std::size_t n = first; n < accounts_.size(); ++n) {
            const Account &a = accounts_[n];
            const double remessaKey = next("ORBIS_FIN.SQ_REMESSA");
            remessa.key("SEQUENCIAL_REMESSA", remessaKey)
                .key("CODIGO_EMPRESA", a.company)
                .key("CODIGO_BANCO", a.bank)
                .key("SEQUENCIAL_CONTA_CORRENTE", a.key)
                .key("NUMERO_REMESSA", 1)
                .date("DATA", today_)
                .text("SITUACAO", QStringLiteral("P")) // pending: not yet written to a file
                .run();
            ++summary_.remessas;

            auto addInstruction = [&](double title, int code, const QString &complemento) {
                instrucao.key("SEQUENCIAL_INSTRUCAO_RECEBER", next("ORBIS_FIN.SQ_INSTRUCAO_TITULO"))
                    .key("SEQUENCIAL_TITULO_RECEBER", title)
                    .key("CODIGO_INSTRUCAO_COBRANCA", code)
                    .key("SEQUENCIAL_REMESSA", remessaKey)
                    .date("DATA", today_)
                    .key("USUARIO", 1)
                    .text("COMPLEMENTO", complemento)
                    .text("SITUACAO_APROVACAO", QStringLiteral("A"))
                    .run();
                ++summary_.instrucoes;
            };

            // Three to six titles: invoices of one to three installments, two weeks apart.
            const int wanted = dice_.between(3, 6);
            int made = 0;
            while (made < wanted) {
                const int number = ++invoice[int(a.company)];
                const int installments = std::min(dice_.between(1, 3), wanted - made);
                const double client = clients_[std::size_t(dice_.below(int(clients_.size())))];
                const QDate emission = today_.addDays(-dice_.between(1, 20));
                const QDate firstDue = today_.addDays(dice_.between(7, 28));
                const qint64 totalCents = dice_.between(15000, 2500000);
                const bool interest = dice_.chance(60);
                const bool discount = dice_.chance(20);
                for (int i = 1; i <= installments; ++i, ++made) {
                    const double key = next("ORBIS_FIN.SQ_TITULO_RECEBER");
                    const QDate due = firstDue.addDays(14 * (i - 1));
                    // Installments share the total; the last one takes the odd cents.
                    const qint64 share = totalCents / installments;
                    const qint64 cents = i < installments ? share : totalCents - share * (installments - 1);
                    const double valor = double(cents) / 100.0;

                    // A few titles also carry a rebate or a new due date in the same remittance.
                    const int extra = dice_.below(100);
                    const bool rebate = extra < 8;
                    const bool newDue = extra >= 8 && extra < 14;
                    const qint64 rebateCents = rebate ? std::max<qint64>(100, (cents / 20 / 100) * 100) : 0;
                    const QDate changedDue = due.addDays(15);

                    titulo.key("SEQUENCIAL_TITULO_RECEBER", key)
                        .key("CODIGO_EMPRESA", a.company)
                        .key("CODIGO_EMPRESA_LOCAL", a.company)
                        .key("CODIGO_CLIENTE", client)
                        .text("NUMERO_TITULO", QStringLiteral("%1/%2").arg(zeros(number, 6), zeros(i, 2)))
                        .key("CODIGO_BANCO", a.bank)
                        .key("SEQUENCIAL_CONTA_CORRENTE", a.key)
                        .key("ID_ESPECIE_COBRANCA", a.especie)
                        .text("NUMERO_TITULO_BANCO", nossoNumero(a))
                        .date("DATA_EMISSAO", emission)
                        .date("DATA_VENCIMENTO_ORIGINAL", due)
                        .date("DATA_VENCIMENTO", newDue ? changedDue : due)
                        .money("VALOR", valor)
                        .money("VALOR_ABATIMENTO", double(rebateCents) / 100.0);
                    if (interest)
                        titulo
                            .number("MORA_DIARIA", 0.033) // 1 % a month, as a daily percentage
                            .number("MULTA", 2.0);
                    if (discount) titulo.number("DESCONTO", 2.0).date("DATA_DESCONTO", due.addDays(-5));
                    if (installments > 1)
                        titulo.text(
                            "OBSERVACAO",
                            QStringLiteral("Parcela %1 de %2 da NF %3").arg(i).arg(installments).arg(number));
                    titulo.run();
                    ++summary_.titulos;

                    addInstruction(key, Entrada, QString());
                    if (rebate)
                        addInstruction(key, Abatimento, QString::number(double(rebateCents) / 100.0, 'f', 2));
                    if (newDue)
                        addInstruction(key, AlteracaoVencimento,
                                       changedDue.toString(QStringLiteral("dd/MM/yyyy")));
                }
            }
            // The factoring knows its titles by a number of its own, which its return repeats.
            if (a.generator->identifiedTitles) {
                Query identifica(
                    c_, QStringLiteral("UPDATE ORBIS_FIN.TITULO_RECEBER SET IDENTIFICADOR_TITULO_BANCO = "
                                       "SEQUENCIAL_TITULO_RECEBER WHERE SEQUENCIAL_CONTA_CORRENTE = :CONTA"));
                identifica.ParamByName(QStringLiteral("CONTA")).setAsFloat(a.key);
                identifica.ExecSQL();
            }
        }
    }

    void postalCodes() {
        Insert cepRow(c_, "ORBIS.CEP",
                      {"CEP", "LOGRADOURO", "BAIRRO", "CIDADE", "UF", "CODIGO_MUNICIPIO_IBGE"});
        for (auto it = ceps_.cbegin(); it != ceps_.cend(); ++it) {
            const City *city = it.value().city;
            cepRow.text("CEP", it.key())
                .text("LOGRADOURO", it.value().street)
                .text("BAIRRO", it.value().district)
                .text("CIDADE", QString::fromUtf8(city->name))
                .text("UF", QString::fromLatin1(city->uf))
                .key("CODIGO_MUNICIPIO_IBGE", city->ibge)
                .run();
        }
    }

    struct Branch {
        double key = 0;
        QString code;
        QString digit;
    };
    struct PostalCode {
        QString street;
        QString district;
        const City *city = nullptr;
    };

    Connection &c_;
    const QDate today_;
    Dice dice_;
    Dice webServiceDice_{20261215u};
    DemoSummary summary_;
    QSet<QString> accountNumbers_;
    int invoice_[3] = {0, 1200, 5400}; // next invoice number per company
    QStringList companyCnpj_, companyName_;
    QMap<int, Branch> branches_;
    QMap<int, double> wallets_;
    int walletCount_ = 0;
    std::vector<Account> accounts_;
    std::vector<double> clients_;
    QMap<int, int> bankSequence_;
    QMap<QString, PostalCode> ceps_;
    QSet<QString> used_;
};

} // namespace

DemoSummary loadDemoData(platform::Connection &connection) {
    return Loader(connection).run();
}

} // namespace erp
