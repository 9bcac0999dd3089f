#pragma once
// What the return screens, the import and the processing share: the modal message of the return
// screens, the check of a return file's name against the bank's and account's prefixes, the
// importer configured for a bank or an account, and the return's log row.

#include "importers/ImportTarget.h"
#include "platform/Connection.h"
#include "platform/Dialogs.h"

#include <QString>
#include <functional>

namespace returns {

// A modal message box of the return screens: `alerta` ".:: Advertência ::." with the warning icon,
// `erro` ".:: Erro ::.", `confirmacao` ".:: Confirmação ::." with Yes/No (true for Yes),
// `informacao` ".:: Informação ::.".
bool ExibeMensagem(platform::Dialogs &dialogs, const QString &mensagem,
                   importers::TtipoMensagem tipoMensagem);

// True when the account asks for the file-name check: false for a key of 0 or less; otherwise true
// when the account row is missing or its VALIDA_PREFIXO_EXT_RETORNO (Null taken as 0) equals 1.
bool ValidarPadraoNomeArquivo(platform::Connection &c, double SeqContaCorrente);

// True when the file name fits the return prefixes and extensions configured for the bank, or for
// its accounts (only `contaCabecalho` when it is not 0); always true when the account does not ask
// for the check.
bool NomeArquivoPadraoBanco(platform::Connection &c, double contaCabecalho, double CodigoBanco,
                            const QString &NomeArquivo);

// The importer configured on the first account of the bank with that number (0: any), or the
// bank's when the account names none; `seqConta` receives the account's key (0 when none).
QString BuscaRetornoCobrancaConta(platform::Connection &c, double codigo_banco, const QString &conta,
                                  double &seqConta);

// The return's log row (the first by key), created when the return has none yet; `arquivo` is the
// file a found row names (null for a new row). Runs in the caller's transaction.
struct LogDoRetorno {
    double id = 0;
    QString arquivo;
};
LogDoRetorno logDoRetorno(platform::Connection &c, double retorno);

// The situation of a return ("Excluída", "Pendente", "Processada") as a column expression over
// RETORNO r and the per-return log summary l that logsPorRetornoSql() joins; the list, its warning
// and the attention list share it.
const QString &situacaoRetornoSql();
const QString &logsPorRetornoSql();

// The background of a selected row in the return screens' grids.
inline const QString kCorFundoSelecionada = QStringLiteral("#0a246a"); // 6956042

// Progress of a long run: what it is doing, and how far it got.
struct Progresso {
    QString etapa;
    int feitos = 0;
    int total = 0;
};
using ObservadorProgresso = std::function<void(const Progresso &)>;

} // namespace returns
