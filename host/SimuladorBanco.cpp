/*
 * Turns a remittance file into the simulated bank's return file. registrosDoArquivo reads and
 * decodes the remittance into records. simularBanco checks its arguments, asks simulador for the
 * family that recognizes those records and lets that family build the answer. It then writes each
 * answer record, encoded in the configured code page.
 */
#include "SimuladorBanco.h"

#include "ArquivoComum.h"
#include "platform/Codec.h"
#include "platform/Errors.h"
#include "simulador/Simulador.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace host {

namespace {

// One record per line, decoded from the configured code page. A UTF-8 byte order mark, a CR before
// LF, blank lines and a lone 0x1A end-of-file byte are dropped, so a file holding only those is
// refused as empty.
QStringList registrosDoArquivo(const QString &caminho) {
    exigeArquivoComum(caminho);
    QFile arquivo(caminho);
    if (!arquivo.open(QIODevice::ReadOnly))
        throw platform::Error(QStringLiteral("Não foi possível ler o arquivo de remessa %1: %2")
                                  .arg(QDir::toNativeSeparators(caminho), arquivo.errorString()));
    QByteArray bytes = arquivo.readAll();
    if (bytes.startsWith("\xEF\xBB\xBF")) bytes.remove(0, 3);
    QStringList registros;
    for (QByteArray linha : bytes.split('\n')) {
        if (linha.endsWith('\r')) linha.chop(1);
        if (linha.trimmed().isEmpty() || linha == "\x1A") continue;
        registros.append(platform::BankFileCodec::configured().decode(linha));
    }
    if (registros.isEmpty())
        throw platform::Error(
            QStringLiteral("O arquivo de remessa %1 está vazio.").arg(QDir::toNativeSeparators(caminho)));
    return registros;
}

} // namespace

SimulacaoResultado simularBanco(const QString &arquivoRemessa, const QString &arquivoRetorno,
                                double percentualLiquidar, const QDate &dataOcorrencia,
                                const QString &importador) {
    // Written as a negated range test so that NaN, for which both comparisons are false, is
    // refused too.
    if (!(percentualLiquidar >= 0.0 && percentualLiquidar <= 100.0))
        throw platform::Error(
            QStringLiteral("O percentual de títulos a liquidar deve estar entre 0 e 100 (recebido %1).")
                .arg(percentualLiquidar));
    if (!dataOcorrencia.isValid())
        throw platform::Error(QStringLiteral("A data das ocorrências do retorno não é uma data válida."));

    const QStringList registros = registrosDoArquivo(arquivoRemessa);
    const QString nome = QFileInfo(arquivoRemessa).fileName();
    const simulador::Familia *familia = simulador::familiaDaRemessa(registros);
    if (!familia) {
        // registros cannot be empty here, since registrosDoArquivo throws on an empty file.
        const QString &header = registros.first();
        throw platform::Error(QStringLiteral("O arquivo %1 não é uma remessa que o banco simulado conheça: "
                                             "registro de %2 caracteres, \"%3\" no início do header.")
                                  .arg(nome, QString::number(header.size()), header.left(20).trimmed()));
    }
    const simulador::Resposta resposta =
        familia->responde(registros, nome, {percentualLiquidar, dataOcorrencia, importador});

    QByteArray bytes;
    for (const QString &r : resposta.registros)
        bytes += platform::BankFileCodec::configured().encode(r) + "\r\n";
    QFile saida(arquivoRetorno);
    // A short write or a failed flush also counts as failure, so a partly written return is
    // reported as an error rather than returned.
    if (!saida.open(QIODevice::WriteOnly | QIODevice::Truncate) || saida.write(bytes) != bytes.size() ||
        !saida.flush())
        throw platform::IOError(QStringLiteral("Não foi possível gravar o arquivo de retorno %1: %2")
                                    .arg(QDir::toNativeSeparators(arquivoRetorno), saida.errorString()));
    saida.close();
    // The three counts come from the family's answer; the file reported is the path the caller
    // gave.
    return {resposta.titulos, resposta.confirmados, resposta.liquidados, arquivoRetorno};
}

} // namespace host
