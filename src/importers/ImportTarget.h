#pragma once
// What an importer sees of the return detail screen: the members it reads and writes and the
// services it calls. The screen implements this; importers never see the screen's own class, so
// the cutting of fields stays free of SQL and the matching free of file positions.

#include "platform/ClientDataSet.h"
#include "platform/Components.h"

#include <QString>

namespace importers {

// Kind of the screen's modal message box.
enum class TtipoMensagem { alerta, erro, confirmacao, informacao };

class ImportTarget {
public:
    virtual ~ImportTarget() = default;

    QString ArquivoImportado;                   // full path of the chosen return file
    double codigo_banco = 0;                    // bank of the return being imported
    platform::RadioGroup rgLayout{QStringLiteral("rgLayout")}; // the account's return layout
    platform::ProgressBar ProgressaoImportacao{QStringLiteral("ProgressaoImportacao")};
    platform::ClientDataSet cdsRetorno;         // the return lines; each post is stored at once
    platform::ClientDataSet cdsLog;             // the return's log record
    platform::ClientDataSet cdsErros;           // the log's error lines

    // True when the file name fits the return prefixes and extensions configured for the bank
    // or the account.
    virtual bool NomeArquivoPadraoBanco(double CodigoBanco, const QString &NomeArquivo) = 0;
    // A modal message box; returns true for Yes (confirmacao).
    virtual bool ExibeMensagem(const QString &mensagem, TtipoMensagem tipoMensagem) = 0;
    // The title's key, 0 when none matches.
    virtual double LocalizaSequencialTitulo(double codigoBanco, double chaveTitulo, const QString &nossoNumero,
                                            double SeqConta) = 0;
    // The account a line belongs to: chaveConta in/out, chaveContaOriginal and cobrancaCaucionada out.
    virtual void LocalizaChaveConta(double codigoBanco, double numeroConta, const QString &identificacaoEmpresaBanco,
                                    double chaveTitulo, double &chaveConta, double &chaveContaOriginal,
                                    double &cobrancaCaucionada, double carteirabanco) = 0;
    // Completes the current line from the title, the account and the ERP parameters.
    virtual bool BuscaDadosTitulo(double ContaCorrente, double ContaCorrenteOriginal, double TituloReceber,
                                  bool SetarDadosOcorrencia, bool SetarDadosParametros, bool SetarValorRecebimento,
                                  bool SetarDadosConta, bool SetarDadosAgencia) = 0;
    // The settling flag of the bank's return occurrence (greater than 0: it settles the title).
    virtual double BuscaInstrucaoBancoLiquida(double InstrucaoRecebida, double Banco) = 0;
    // The title with that bank-side identifier (0 when none).
    virtual double LocalizaTituloFactoring(double codigoBanco, const QString &identificadorTitulo) = 0;
    // The importer configured on the account with that number, and the account key.
    virtual QString BuscaRetornoCobrancaConta(double codigo_banco, const QString &conta, double &seqConta) = 0;
};

// The shape of every importer export: the address of the screen's variable.
using ImportadorRetorno = void (*)(ImportTarget **Form);

} // namespace importers
