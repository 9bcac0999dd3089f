#pragma once
// `cobranca retorno importar`: a bank return file read into a new return of the ERP database by the
// same services the return screens run: the account resolved as the account field does it, a new
// return for the company and bank, the import, and with --processar the processing.

#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <functional>

namespace host {

struct RetornoPedido {
    QString db; // the ERP database (--db argument)
    double empresa = 0;
    double banco = 0;
    QString conta;          // account number as the ERP stores it
    QString arquivo;        // the return file
    bool sim = false;       // questions answered Yes (else No)
    bool processar = false; // "Deseja processar o retorno?" answered Yes
    // Told how far the import and the processing got: the step, lines done, lines in all.
    std::function<void(const QString &etapa, int feitos, int total)> progresso;
    bool consultar = false; // web-service accounts: the reconciliation consulted after the send
    // The screens' messages shown only when they need attention (warnings, errors): --quiet, and
    // a folder's job, which tells each file's outcome itself.
    bool soAtencao = false;
};

struct RetornoResultado {
    bool concluido = false; // the import ended with its completion message
    double retorno = 0;     // key of the return created
    int linhas = 0, titulos = 0, contas = 0, observacoes = 0;
    QString falha;              // why it did not complete
    double retornoAnterior = 0; // the return that already holds the same contents, when refused for it
    QStringList naoGravadas;    // "linha N: reason" of each line the database refused
    // The processing that followed the import.
    enum class Processamento { Nenhum, Sucesso, Falha } processamento = Processamento::Nenhum;
    int processadas = 0, rejeitadas = 0, ignoradas = 0;
    double segundosProcessamento = 0;    // the run over the lines, commit included
    double processadorProcessamento = 0; // the same on the processor clock
    QStringList erros;                   // "linha N: message" of every error row of the return
    QStringList avisos;                  // "linha N: message" of payments the run could not book
    // Boleto web-service accounts ("PM", "PA"): the file sent, and what the consult wrote.
    bool servico = false;
    QString protocolo;
    bool consultado = false;
    int conciliadas = 0, naoConciliadas = 0, boletosRecusados = 0;
    // What the processing received: title receipts recorded and their amount.
    int recebimentos = 0;
    double valorRecebido = 0;
};

// Raises platform::Error for what stops it before the screens (database, company, bank, file).
RetornoResultado importarRetorno(const RetornoPedido &pedido);

// Raises platform::Error when the company is not one the database's user may work for.
void confereEmpresa(const QString &db, double empresa);

// The bank and account of a return file found from the file, for an import that names neither or
// only the bank: the bank from the header; the account among the company's accounts at that bank
// whose number, company code, identification or assignor code the header carries (or, when the
// header carries none that fits, whose key the remittance wrote into the details); chosen only when
// exactly one account fits. Raises platform::Error saying why none was chosen.
struct ContaDoArquivo {
    double banco = 0;
    QString conta;    // the account's number as the ERP stores it
    QString criterio; // what in the file chose it
};
// `progresso` is told how far the reading of the file got (step "Reconhecendo o arquivo").
ContaDoArquivo
contaDoArquivo(const QString &db, double empresa, const QString &arquivo, double banco = 0,
               const std::function<void(const QString &etapa, int feitos, int total)> &progresso = {});

// What an import did, as `retorno importar --json` prints it (`escolha`: what in the file chose the
// bank and account, when the command did).
QJsonObject retornoResultadoJson(const RetornoPedido &pedido, const RetornoResultado &r,
                                 const QString &escolha = QString());

} // namespace host
