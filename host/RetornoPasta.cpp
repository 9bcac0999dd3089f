/*
 * Imports every return file found in a folder into the ERP. importarPasta first checks the folder
 * and the company, then reads the prefix and extension pairs configured for banks and accounts,
 * and locks the folder. It then walks the folder's files in name order. Each file whose name
 * matches a configured pair goes to importaArquivo, which finds the bank and account from the
 * file's own contents, imports it through importarRetorno, optionally processes it, and records an
 * outcome with a reason. The caller hears each outcome through the `feito` callback as soon as it
 * is known. pastaJson renders the collected outcomes along with counts per situation.
 */
#include "RetornoPasta.h"

#include "Database.h"
#include "JsonSaida.h"
#include "platform/Errors.h"
#include "platform/Query.h"

#include <QDir>
#include <QJsonArray>
#include <QLockFile>
#include <utility>

namespace host {

namespace {

// The lock of a folder's job: beside the returns, hidden, so it is never taken for one.
const QString kTrava = QStringLiteral(".cobranca-importar.lock");

// The return prefixes and extensions the banks and accounts are configured with.
std::vector<std::pair<QString, QString>> nomesDeRetorno(const QString &db) {
    // UNION merges the pairs from both tables and drops duplicates. A null prefix becomes empty
    // and so matches any name, while rows without an extension are skipped. Both values are
    // uppercased so that ehRetorno can compare them without regard to case.
    auto c = openDatabase(db);
    platform::Query q(
        *c, QStringLiteral("SELECT DISTINCT UPPER(COALESCE(PREFIXO_RETORNO, '')), UPPER(EXTENSAO_RETORNO) "
                           "FROM ORBIS_FIN.BANCO WHERE COALESCE(EXTENSAO_RETORNO, '') <> '' UNION "
                           "SELECT DISTINCT UPPER(COALESCE(PREFIXO_RETORNO, '')), UPPER(EXTENSAO_RETORNO) "
                           "FROM ORBIS_FIN.CONTA_CORRENTE WHERE COALESCE(EXTENSAO_RETORNO, '') <> ''"));
    q.Open();
    std::vector<std::pair<QString, QString>> nomes;
    for (; !q.Eof(); q.Next())
        nomes.emplace_back(q.Fields(0).AsString().trimmed(), q.Fields(1).AsString().trimmed());
    return nomes;
}

bool ehRetorno(const QString &nome, const std::vector<std::pair<QString, QString>> &nomes) {
    const QString maiusculo = nome.toUpper();
    // The extension is whatever follows the last dot. A name with no dot gets an empty extension,
    // which never matches, because empty extensions were excluded above.
    const qsizetype ponto = maiusculo.lastIndexOf(u'.');
    const QString extensao = ponto < 0 ? QString() : maiusculo.mid(ponto + 1);
    for (const auto &[prefixo, ext] : nomes)
        if (extensao == ext && maiusculo.startsWith(prefixo)) return true;
    return false;
}

// Every error is caught and turned into this file's outcome, so one bad file does not stop the
// rest of the folder. A file whose account cannot be found is set aside. When the import itself
// throws, only the reason is set and importou stays false.
ArquivoDaPasta importaArquivo(const PastaPedido &pasta, const QDir &dir, const QString &nome) {
    ArquivoDaPasta a;
    a.nome = nome;
    a.pedido.db = pasta.db;
    a.pedido.empresa = pasta.empresa;
    a.pedido.arquivo = dir.filePath(nome);
    a.pedido.processar = pasta.processar;
    a.pedido.soAtencao = true; // the job tells each file's outcome itself
    // Not asked: a file already imported stays so (the question is answered No).
    a.pedido.sim = false;
    try {
        const ContaDoArquivo conta = contaDoArquivo(pasta.db, pasta.empresa, a.pedido.arquivo);
        a.pedido.banco = conta.banco;
        a.pedido.conta = conta.conta;
        a.escolha = conta.criterio;
    } catch (const platform::Error &e) {
        a.situacao = ArquivoDaPasta::Situacao::DeixadoDeLado;
        a.motivo = e.message();
        return a;
    }
    try {
        a.resultado = importarRetorno(a.pedido);
        a.importou = true;
    } catch (const platform::Error &e) {
        a.motivo = e.message();
        return a;
    }
    const RetornoResultado &r = a.resultado;
    // The order of these checks matters. A file refused as a duplicate is reported as already
    // imported before its incomplete result can be read as a failure.
    if (r.retornoAnterior > 0) {
        a.situacao = ArquivoDaPasta::Situacao::JaImportado;
        a.motivo = QStringLiteral("já importado no retorno %1").arg(qint64(r.retornoAnterior));
    } else if (!r.concluido) {
        a.motivo = r.falha;
    } else if (!r.naoGravadas.isEmpty()) {
        a.motivo = QStringLiteral("%1 linha(s) do arquivo não foram gravadas no retorno %2")
                       .arg(r.naoGravadas.size())
                       .arg(qint64(r.retorno));
    } else if (pasta.processar && r.processamento != RetornoResultado::Processamento::Sucesso) {
        a.motivo = QStringLiteral("o retorno %1 não foi processado").arg(qint64(r.retorno));
    } else {
        a.situacao = ArquivoDaPasta::Situacao::Importado;
    }
    return a;
}

} // namespace

int PastaResultado::conta(ArquivoDaPasta::Situacao situacao) const {
    return int(std::count_if(arquivos.begin(), arquivos.end(),
                             [situacao](const ArquivoDaPasta &a) { return a.situacao == situacao; }));
}

PastaResultado importarPasta(const PastaPedido &pedido,
                             const std::function<void(const ArquivoDaPasta &)> &feito) {
    const QDir dir(pedido.pasta);
    if (pedido.pasta.isEmpty() || !dir.exists())
        throw platform::Error(QStringLiteral("Pasta de retornos não encontrada: %1").arg(pedido.pasta));
    // The company is checked once for the whole folder, before the lock is taken or any file is
    // read.
    confereEmpresa(pedido.db, pedido.empresa);
    const auto nomes = nomesDeRetorno(pedido.db);

    // Two jobs on one folder: the second waits for the first, then finds its files imported (and,
    // once processed, renamed). A lock left by a job that died is taken over.
    QLockFile trava(dir.filePath(kTrava));
    // Zero turns off staleness by age, so a long job's lock is never taken from it merely for
    // being old. lock() blocks until the lock is free.
    trava.setStaleLockTime(0);
    if (!trava.lock())
        throw platform::IOError(QStringLiteral("Não foi possível travar a pasta %1 para a importação (%2).")
                                    .arg(pedido.pasta, dir.filePath(kTrava)));

    PastaResultado resultado;
    resultado.pasta = pedido.pasta;
    // Files only, sorted by name. The hidden lock file is excluded because the filter does not
    // include hidden files.
    for (const QString &nome : dir.entryList(QDir::Files, QDir::Name)) {
        if (!ehRetorno(nome, nomes)) continue;
        resultado.arquivos.push_back(importaArquivo(pedido, dir, nome));
        // Reported as soon as each file is done, while the folder is still being processed.
        if (feito) feito(resultado.arquivos.back());
    }
    return resultado;
}

QJsonObject pastaJson(const PastaResultado &r) {
    using S = ArquivoDaPasta::Situacao;
    static const std::pair<S, const char *> situacoes[] = {{S::Importado, "importado"},
                                                           {S::JaImportado, "ja_importado"},
                                                           {S::DeixadoDeLado, "deixado_de_lado"},
                                                           {S::Falhou, "falha"}};
    QJsonArray arquivos;
    for (const ArquivoDaPasta &a : r.arquivos) {
        QJsonObject o;
        o[json::kArquivo] = a.nome;
        for (const auto &[situacao, nome] : situacoes)
            if (a.situacao == situacao) o[QStringLiteral("situacao")] = QString::fromLatin1(nome);
        o[QStringLiteral("motivo")] = a.motivo.isEmpty() ? QJsonValue() : QJsonValue(a.motivo);
        // A file already imported tells its earlier return in `motivo`: nothing was imported now.
        o[QStringLiteral("importacao")] =
            a.importou && a.situacao != S::JaImportado
                ? QJsonValue(retornoResultadoJson(a.pedido, a.resultado, a.escolha))
                : QJsonValue();
        arquivos.append(o);
    }
    QJsonObject doc;
    doc[QStringLiteral("pasta")] = r.pasta;
    doc[QStringLiteral("arquivos")] = arquivos;
    doc[QStringLiteral("importados")] = r.conta(S::Importado);
    doc[QStringLiteral("ja_importados")] = r.conta(S::JaImportado);
    doc[QStringLiteral("deixados_de_lado")] = r.conta(S::DeixadoDeLado);
    doc[QStringLiteral("falhas")] = r.conta(S::Falhou);
    return doc;
}

} // namespace host
