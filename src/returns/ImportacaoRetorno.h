#pragma once
// The import of a bank return file into the lines of one return: the importer named by the bank or
// the account (or the outside billing component) reads the file into typed lines; their titles and
// accounts are found with set-wise reads, each line is completed from the ERP and stored. The
// whole import is one transaction: the lines become visible to others when it ends, and an import
// that stops leaves none of its lines (it can simply be run again). Questions and refusals go to
// the dialogs before the transaction; the completion message after it.
//
// The return detail screen and `cobranca retorno importar` both run it.

#include "platform/Connection.h"
#include "platform/Dialogs.h"
#include "returns/Matching.h"
#include "returns/ServicosRetorno.h"

#include <QString>
#include <QStringList>

namespace returns {

struct PedidoImportacao {
    // SEQUENCIAL_RETORNO; 0: a new return of the company, bank and account below, created with the
    // lines (an import that stores none leaves no return).
    double retorno = 0;
    double banco = 0;    // the return's bank
    double empresa = 0;  // the return's company: lines with no company of their own are stored under it
    double conta = 0;    // the account on the return (SEQUENCIAL_CONTA_CORRENTE), 0 when not known
    QString numeroConta; // its number (NUMERO_CONTA)
    int layout = 1;      // the account's return layout ("Layout do Arquivo" item)
    QString arquivo;     // the return file
    // The account reads its returns through the outside billing component, with these settings.
    bool componente = false;
    double bancoDigitado = 0; // the bank code typed on the list screen (its file-name check)
    QString rotuloBanco;      // the list screen's bank label (its file-name message)
    QString agencia, contaComDigito, pasta;
};

struct ResultadoImportacao {
    bool concluida = false;     // ended with the completion message
    bool recusada = false;      // the file was refused, after the message that says why
    double retorno = 0;         // the return the lines went to (0: none stored in a new return)
    double retornoAnterior = 0; // the return that already holds the same file, when refused for it
    int registros = 0;          // records read
    int linhas = 0;             // lines stored
    int titulos = 0;            // lines whose title was found
    int contas = 0;             // lines whose account was found
    int observacoes = 0;        // lines with import remarks
    QStringList naoGravadas;    // "linha N: reason" of each line that could not be stored
    double segundos = 0;
};

class ImportacaoRetorno {
public:
    // Questions and messages go to `dialogs`, or to the dialogs in force when it is null.
    explicit ImportacaoRetorno(platform::Connection &connection, platform::Dialogs *dialogs = nullptr,
                               ObservadorProgresso progresso = {});
    void setProgresso(ObservadorProgresso progresso) { progresso_ = std::move(progresso); }
    ~ImportacaoRetorno();

    // Replaces the return's lines with the file's. A refusal (file name, importer, layout check of
    // the importer) shows its message and ends with `concluida` false and nothing stored; an error
    // of the database raises, with nothing of the import stored.
    ResultadoImportacao importa(const PedidoImportacao &pedido);

    // The matching services the import uses, for the screen's corrections of a line.
    Matching &matching() { return matching_; }

private:
    class Alvo;
    void gravaLinhas(Alvo &alvo, importers::LeituraRetorno &leitura);
    void gravaLog(int registros);
    bool jaImportado();
    QString reservaArquivo();
    void registraArquivo();
    void leComponente(Alvo &alvo);
    void progresso(const QString &etapa, int feitos, int total);

    platform::Connection &c_;
    platform::Dialogs *dialogos_;
    platform::Dialogs &dialogs_() { return dialogos_ ? *dialogos_ : platform::dialogs(); }
    ObservadorProgresso progresso_;
    Matching matching_;
    PedidoImportacao pedido_;
    ResultadoImportacao resultado_;
    std::unique_ptr<platform::Transaction> transacao_;
    double idLog_ = 0;
    QByteArray hash_;              // of the file's contents, kept on the return
    bool repeticao_ = false;       // the person confirmed importing the same contents again
    QHash<QString, bool> liquida_; // settling flag by bank and occurrence, read once per import
};

} // namespace returns
