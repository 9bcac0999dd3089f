#include "FakeTarget.h"

#include "platform/Codec.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace importers::test {

using platform::FieldType;

FakeTarget::FakeTarget() {
    rgLayout.setItemIndex(1);
    cdsRetorno.Name = QStringLiteral("cdsRetorno");
    const auto f = [](const char *name, FieldType type) { return platform::FieldDef{name, type, 0}; };
    cdsRetorno.CreateDataSet({
        f("ID_ARQUIVO_RETORNO", FieldType::Float),
        f("CODIGO_EMPRESA_BANCO", FieldType::Float),
        f("LINHA", FieldType::Float),
        f("SEQUENCIAL_TITULO_RECEBER", FieldType::Float),
        f("SEQUENCIAL_CONTA_CORRENTE", FieldType::Float),
        f("SEQUENCIAL_CONTA_ORIGINAL", FieldType::Float),
        f("CODIGO_OCORRENCIA", FieldType::Float),
        f("MOTIVO_REJEICAO", FieldType::String),
        f("SEU_NUMERO", FieldType::String),
        f("NOSSO_NUMERO", FieldType::String),
        f("DATA_MOVIMENTO", FieldType::DateTime),
        f("DATA_CREDITO", FieldType::DateTime),
        f("DATA_OPERACAO", FieldType::DateTime),
        f("VALOR_PAGO", FieldType::Float),
        f("VALOR_DESPESA", FieldType::Float),
        f("EXECUTA_MOV_BANCARIO", FieldType::Float),
        f("EXECUTA_RET_INSTRUCAO", FieldType::Float),
    });
    // The screen's defaults of a new line.
    cdsRetorno.AfterInsert = [this](platform::DataSet &ds) {
        ds.FieldByName("ID_ARQUIVO_RETORNO").setAsFloat(ds.RecordCount());
        for (const char *zero :
             {"EXECUTA_MOV_BANCARIO", "EXECUTA_RET_INSTRUCAO", "VALOR_PAGO", "VALOR_DESPESA"})
            ds.FieldByName(zero).setAsFloat(0);
        ds.FieldByName("CODIGO_EMPRESA_BANCO").setAsFloat(99); // the importer must clear it
    };
}

QVariantMap FakeTarget::currentLine() {
    QVariantMap line;
    for (int i = 0; i < cdsRetorno.FieldCount(); ++i)
        line.insert(cdsRetorno.Fields(i).FieldName(), cdsRetorno.Fields(i).Value());
    return line;
}

std::vector<QVariantMap> FakeTarget::lines() {
    std::vector<QVariantMap> all;
    for (int r = 0; r < cdsRetorno.RecordCount(); ++r) {
        QVariantMap line;
        for (int i = 0; i < cdsRetorno.FieldCount(); ++i)
            line.insert(cdsRetorno.Fields(i).FieldName(), cdsRetorno.valueAt(r, i));
        all.push_back(line);
    }
    return all;
}

bool FakeTarget::NomeArquivoPadraoBanco(double CodigoBanco, const QString &) {
    nameChecks.push_back(CodigoBanco);
    return nameFits;
}

bool FakeTarget::ExibeMensagem(const QString &mensagem, TtipoMensagem tipoMensagem) {
    messages.push_back({mensagem, tipoMensagem});
    return true;
}

double FakeTarget::LocalizaSequencialTitulo(double codigoBanco, double chaveTitulo,
                                            const QString &nossoNumero, double SeqConta) {
    titleCalls.push_back({codigoBanco, chaveTitulo, nossoNumero, SeqConta});
    if (titlesByKey.contains(chaveTitulo)) return titlesByKey.value(chaveTitulo);
    return titlesByNossoNumero.value(nossoNumero, 0);
}

void FakeTarget::LocalizaChaveConta(double codigoBanco, double numeroConta,
                                    const QString &identificacaoEmpresaBanco, double chaveTitulo,
                                    double &chaveConta, double &chaveContaOriginal,
                                    double &cobrancaCaucionada, double carteirabanco) {
    const AccountCall call{codigoBanco, numeroConta, identificacaoEmpresaBanco,
                           chaveTitulo, chaveConta,  carteirabanco};
    accountCalls.push_back(call);
    if (onAccount) onAccount(call);
    const auto found = accountsByKey.constFind(chaveConta);
    if (found == accountsByKey.constEnd()) { // nothing matches: keys 0, the flag as it was
        chaveConta = 0;
        chaveContaOriginal = 0;
        return;
    }
    chaveConta = found->conta;
    chaveContaOriginal = found->original;
    cobrancaCaucionada = found->caucionada;
}

bool FakeTarget::BuscaDadosTitulo(double ContaCorrente, double ContaCorrenteOriginal, double TituloReceber,
                                  bool SetarDadosOcorrencia, bool SetarDadosParametros,
                                  bool SetarValorRecebimento, bool SetarDadosConta, bool SetarDadosAgencia) {
    completions.push_back({ContaCorrente, ContaCorrenteOriginal, TituloReceber,
                           SetarDadosOcorrencia && SetarDadosParametros && SetarValorRecebimento &&
                               SetarDadosConta && SetarDadosAgencia,
                           currentLine()});
    return TituloReceber != 0 && ContaCorrente != 0;
}

double FakeTarget::BuscaInstrucaoBancoLiquida(double InstrucaoRecebida, double Banco) {
    settlingCalls.emplace_back(InstrucaoRecebida, Banco);
    const auto found = liquida.find({int(InstrucaoRecebida), int(Banco)});
    return found == liquida.end() ? 0 : found->second;
}

void FakeTarget::GravaLinhas(LeituraRetorno &lidas) {
    leitura = lidas;
    double caucionada = 0;
    for (const LinhaRetorno &linha : lidas.linhas) {
        try {
            cdsRetorno.Append();
            const ChavesLinha chaves = localizaChaves(linha, *this, caucionada);
            colunasDaLinha(linha, chaves, [this](const char *coluna, const QVariant &valor) {
                if (platform::Field *f = cdsRetorno.FindField(QString::fromLatin1(coluna)))
                    f->setValue(valor);
            });
            BuscaDadosTitulo(chaves.conta, chaves.contaOriginal, chaves.titulo, true, true, true, true, true);
            cdsRetorno.FieldByName("EXECUTA_RET_INSTRUCAO").setAsFloat(1);
            const bool liquida =
                linha.liquidacao.bancoInstrucao > 0
                    ? BuscaInstrucaoBancoLiquida(linha.CODIGO_OCORRENCIA, linha.liquidacao.bancoInstrucao) > 0
                    : linha.liquidacao.liquida;
            if (liquida) cdsRetorno.FieldByName("EXECUTA_MOV_BANCARIO").setAsFloat(1);
            cdsRetorno.Post();
        } catch (...) {
            if (cdsRetorno.State() != platform::DataSetState::Browse) cdsRetorno.Cancel();
        }
    }
}

void runImport(ImportadorRetorno importer, FakeTarget &target) {
    ImportTarget *form = &target;
    importer(&form);
}

QString record(const Fields &fields, int width) {
    QString text(width, u' ');
    for (const auto &[pos, value] : fields) {
        if (pos - 1 + value.size() > text.size()) text.resize(pos - 1 + value.size(), u' ');
        text.replace(pos - 1, value.size(), value);
    }
    return text;
}

QString Files::write(const QString &name, const QStringList &lines, const QByteArray &ending) {
    QByteArray bytes;
    for (const QString &line : lines)
        bytes += platform::BankFileCodec::configured().encode(line) + ending;
    return writeBytes(name, bytes);
}

QString Files::writeBytes(const QString &name, const QByteArray &bytes) {
    const QString path = dir_.filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) return QString();
    return path;
}

QString peerFixture(const QString &relativePath) {
    QString root = qEnvironmentVariable("COBRANCA_PEER_FIXTURES");
    if (root.isEmpty()) root = QStringLiteral(COBRANCA_SOURCE_DIR "/../shared/fixtures/peers");
    const QString path = QDir::cleanPath(root + u'/' + relativePath);
    return QFileInfo::exists(path) ? path : QString();
}

} // namespace importers::test
