#pragma once
// What an importer sees of the import it runs for: the file, the account's layout, the progress
// bar, the few services a layout's own checks use, and the place its typed lines go. The import
// service implements it; importers never see the screens or the database, so the cutting of
// fields stays free of SQL and the matching free of file positions.

#include "importers/LinhaRetorno.h"
#include "platform/Components.h"

#include <QString>

namespace importers {

// Kind of the screen's modal message box.
enum class TtipoMensagem { alerta, erro, confirmacao, informacao };

class ImportTarget {
public:
    virtual ~ImportTarget() = default;

    QString ArquivoImportado;                                  // full path of the chosen return file
    double codigo_banco = 0;                                   // bank of the return being imported
    double SeqConta = 0;                                       // the account chosen for the return
    platform::RadioGroup rgLayout{QStringLiteral("rgLayout")}; // the account's return layout
    platform::ProgressBar ProgressaoImportacao{QStringLiteral("ProgressaoImportacao")}; // one step a line

    // True when the file name fits the return prefixes and extensions configured for the bank
    // or the account.
    virtual bool NomeArquivoPadraoBanco(double CodigoBanco, const QString &NomeArquivo) = 0;
    // A modal message box; returns true for Yes (confirmacao).
    virtual bool ExibeMensagem(const QString &mensagem, TtipoMensagem tipoMensagem) = 0;
    // The importer configured on the account with that number, and the account key.
    virtual QString BuscaRetornoCobrancaConta(double codigo_banco, const QString &conta,
                                              double &seqConta) = 0;
    // The account a file or a line belongs to: chaveConta in/out, chaveContaOriginal and
    // cobrancaCaucionada out.
    virtual void LocalizaChaveConta(double codigoBanco, double numeroConta,
                                    const QString &identificacaoEmpresaBanco, double chaveTitulo,
                                    double &chaveConta, double &chaveContaOriginal,
                                    double &cobrancaCaucionada, double carteirabanco) = 0;

    // The file's lines, read: the target finds their titles and accounts, completes and stores them.
    virtual void GravaLinhas(LeituraRetorno &leitura) = 0;
};

// The shape of every importer export: the address of the variable that holds the target.
using ImportadorRetorno = void (*)(ImportTarget **Form);

} // namespace importers
