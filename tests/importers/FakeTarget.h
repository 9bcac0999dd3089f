#pragma once
// A stand-in for the return detail screen as importers see it: it records what the importer asks
// and answers the lookups from small tables, and holds the return lines in a client dataset with
// the columns the importers write.

#include "importers/Frame.h"
#include "importers/ImportTarget.h"
#include "platform/ClientDataSet.h"

#include <QHash>
#include <QTemporaryDir>
#include <QVariantMap>
#include <functional>
#include <map>
#include <vector>

// A text shown as text when a comparison of two texts fails.
inline void PrintTo(const QString &text, std::ostream *os) {
    *os << '"' << text.toStdString() << '"';
}

namespace importers::test {

struct Message {
    QString text;
    TtipoMensagem kind;
};

struct TitleCall {
    double bank, key;
    QString nossoNumero;
    double seqConta;
};

struct AccountCall {
    double bank, numeroConta;
    QString identificacao;
    double titulo, chaveConta, carteira;
};

struct AccountAnswer {
    double conta, original, caucionada;
};

struct CompletionCall {
    double conta, original, titulo;
    bool allSwitches;
    QVariantMap line; // the line as the completion saw it
};

class FakeTarget : public ImportTarget, public Localizador {
public:
    FakeTarget();

    platform::ClientDataSet cdsRetorno; // the stored lines
    LeituraRetorno leitura;             // what the importer handed over

    // Answers.
    bool nameFits = true;
    QHash<double, double> titlesByKey;                  // title key → title
    QHash<QString, double> titlesByNossoNumero;         // nosso número → title (when the key finds none)
    QHash<double, AccountAnswer> accountsByKey;         // initial account key → account
    std::map<std::pair<int, int>, double> liquida;      // (occurrence, bank) → settling flag
    std::function<void(const AccountCall &)> onAccount; // may raise, to fail one line
    bool confirma = true;                               // the answer to a confirmation
    QHash<QString, double> accountsByNumber;            // BuscaRetornoCobrancaConta: number → account

    // What the importer did.
    std::vector<double> nameChecks;
    std::vector<Message> messages;
    std::vector<TitleCall> titleCalls;
    std::vector<AccountCall> accountCalls;
    std::vector<CompletionCall> completions;
    std::vector<std::pair<double, double>> settlingCalls;         // (occurrence, bank)
    std::vector<std::pair<double, QString>> importerAccountCalls; // (bank, account number)

    // The stored lines, one map of column → value each.
    std::vector<QVariantMap> lines();

    bool NomeArquivoPadraoBanco(double CodigoBanco, const QString &NomeArquivo) override;
    bool ExibeMensagem(const QString &mensagem, TtipoMensagem tipoMensagem) override;
    double LocalizaSequencialTitulo(double codigoBanco, double chaveTitulo, const QString &nossoNumero,
                                    double SeqConta) override;
    void LocalizaChaveConta(double codigoBanco, double numeroConta, const QString &identificacaoEmpresaBanco,
                            double chaveTitulo, double &chaveConta, double &chaveContaOriginal,
                            double &cobrancaCaucionada, double carteirabanco) override;
    bool BuscaDadosTitulo(double ContaCorrente, double ContaCorrenteOriginal, double TituloReceber,
                          bool SetarDadosOcorrencia, bool SetarDadosParametros, bool SetarValorRecebimento,
                          bool SetarDadosConta, bool SetarDadosAgencia);
    double BuscaInstrucaoBancoLiquida(double InstrucaoRecebida, double Banco);
    double LocalizaTituloFactoring(double, const QString &) override { return 0; }
    QString BuscaRetornoCobrancaConta(double codigo_banco, const QString &conta, double &seqConta) override;
    // Finds, completes and stores each line as the import service does, one line at a time.
    void GravaLinhas(LeituraRetorno &lidas) override;

private:
    QVariantMap currentLine();
};

// The date of a stored date column.
inline QDate dateOf(const QVariant &value) {
    return value.toDateTime().date();
}

// Runs the importer on the target, the way the screen calls an export.
void runImport(ImportadorRetorno importer, FakeTarget &target);

// A 400-character record of blanks with the given texts at their 1-based positions.
using Fields = std::vector<std::pair<int, QString>>;
QString record(const Fields &fields, int width = 400);

// Writes return files into a temporary folder.
class Files {
public:
    // Lines joined by CR LF, written in the configured code page.
    QString write(const QString &name, const QStringList &lines, const QByteArray &ending = "\r\n");
    QString writeBytes(const QString &name, const QByteArray &bytes);

private:
    QTemporaryDir dir_;
};

// A real bank file of other public CNAB projects (under COBRANCA_PEER_FIXTURES, else the shared
// folder beside the sources); empty when it is not there.
QString peerFixture(const QString &relativePath);

} // namespace importers::test
