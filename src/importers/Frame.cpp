#include "importers/Frame.h"

#include "platform/Codec.h"
#include "platform/Errors.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace importers {

namespace {

[[noreturn]] void cannotRead(const QFile &file) {
    throw platform::IOError(
        QStringLiteral("Não foi possível ler o arquivo %1: %2").arg(file.fileName(), file.errorString()));
}

void openForReading(QFile &file) {
    if (!file.open(QIODevice::ReadOnly)) cannotRead(file);
}

// The per-line work of step "read a record": header, detail test, append, fields, completion,
// settling flag, post. Raises whatever the conversions, the screen or the database raise.
void readRecord(ImportTarget &form, const ImporterLayout &layout, FileState &file, const RecordReader &rec) {
    if (layout.isHeader && layout.isHeader(rec) && layout.header) layout.header(rec, file);
    if (!layout.isDetail || !layout.isDetail(rec)) return;
    ++file.details;

    form.cdsRetorno.Append();
    ImportLine line(form, rec, file);
    if (layout.detail) layout.detail(line);
    form.BuscaDadosTitulo(line.chaveConta, line.chaveContaOriginal, line.titulo, true, true, true, true,
                          true);
    line.setNumber(QStringLiteral("EXECUTA_RET_INSTRUCAO"), 1);
    if (layout.settles && layout.settles(line)) line.setNumber(QStringLiteral("EXECUTA_MOV_BANCARIO"), 1);
    form.cdsRetorno.Post();
}

// A line that could not be read or stored is left out; the screen keeps the others.
void dropLine(platform::ClientDataSet &lines) {
    try {
        if (lines.State() == platform::DataSetState::Insert || lines.State() == platform::DataSetState::Edit)
            lines.Cancel();
    } catch (...) {
    }
}

} // namespace

double ImportLine::localizaTitulo(double codigoBanco, double chaveTitulo, const QString &nossoNumero) {
    titulo = form.LocalizaSequencialTitulo(codigoBanco, chaveTitulo, nossoNumero, 0);
    setNumber(QStringLiteral("SEQUENCIAL_TITULO_RECEBER"), titulo);
    return titulo;
}

void ImportLine::localizaConta(double codigoBanco, double numeroConta, const QString &identificacao,
                               double chaveContaInicial, double carteira) {
    chaveConta = chaveContaInicial;
    chaveContaOriginal = 0;
    form.LocalizaChaveConta(codigoBanco, numeroConta, identificacao, titulo, chaveConta, chaveContaOriginal,
                            file.cobrancaCaucionada, carteira);
    setNumber(QStringLiteral("SEQUENCIAL_CONTA_CORRENTE"), chaveConta);
    setNumber(QStringLiteral("SEQUENCIAL_CONTA_ORIGINAL"), chaveContaOriginal);
}

SettlingRule settlesByDatabase(double codigoBanco) {
    return [codigoBanco](ImportLine &line) {
        return line.form.BuscaInstrucaoBancoLiquida(line.ocorrencia(), codigoBanco) > 0;
    };
}

SettlingRule settlesOnOccurrences(std::set<int> occurrences) {
    return [occurrences = std::move(occurrences)](ImportLine &line) {
        const double occurrence = line.ocorrencia();
        return occurrence == std::floor(occurrence) && std::fabs(occurrence) < 1e9 &&
               occurrences.count(int(occurrence)) > 0;
    };
}

QString fileNameMessage(const QString &label) {
    return QStringLiteral("Nome do arquivo fora do padrão para ") + label +
           QStringLiteral("\rVerifique os prefixos e extensões de retorno, cadastrados no Banco.");
}

QString layoutMessage(const QString &label) {
    return QStringLiteral("Layout \"CNAB240\" não disponível para ") + label;
}

void runImporter(ImportTarget **formRef, const ImporterLayout &layout) {
    if (!formRef || !*formRef) throw platform::Error(QStringLiteral("Tela de retorno não informada."));
    ImportTarget &form = **formRef;

    if (!form.NomeArquivoPadraoBanco(layout.bank, form.ArquivoImportado)) {
        form.ExibeMensagem(layout.fileNameMessage, TtipoMensagem::alerta);
        platform::Abort();
    }

    const int lineCount = ReturnFile::countLines(form.ArquivoImportado);
    form.ProgressaoImportacao.setPosition(0);
    form.ProgressaoImportacao.setMax(lineCount);

    ReturnFile file(form.ArquivoImportado);

    const int item = form.rgLayout.ItemIndex();
    if (layout.layouts.count(item) == 0) {
        if (item == 0) form.ExibeMensagem(layout.layoutMessage, TtipoMensagem::alerta);
        return;
    }

    FileState state;
    QString text;
    while (file.readLine(text)) {
        form.ProgressaoImportacao.StepBy(1);
        try {
            readRecord(form, layout, state, RecordReader(text));
        } catch (...) {
            dropLine(form.cdsRetorno);
        }
    }
}

ReturnFile::ReturnFile(const QString &path) : file_(path) {
    openForReading(file_);
}

bool ReturnFile::readLine(QString &line) {
    if (file_.atEnd()) return false;
    QByteArray bytes = file_.readLine(kMaxRecord);
    if (bytes.isEmpty()) { // nothing more could be read
        if (file_.error() != QFileDevice::NoError) cannotRead(file_);
        return false;
    }
    bool ended = bytes.endsWith('\n');
    if (ended) bytes.chop(1);
    while (!ended && !file_.atEnd()) { // the rest of an over-long line
        const QByteArray rest = file_.readLine(kMaxRecord);
        if (rest.isEmpty()) break;
        ended = rest.endsWith('\n');
    }
    if (bytes.endsWith('\r')) bytes.chop(1);
    if (first_ && bytes.startsWith("\xEF\xBB\xBF")) bytes.remove(0, 3);
    first_ = false;
    line = platform::BankFileCodec::configured().decode(bytes);
    return true;
}

int ReturnFile::countLines(const QString &path) {
    QFile file(path);
    openForReading(file);
    qint64 count = 0;
    char last = '\n';
    QByteArray chunk;
    while (!(chunk = file.read(1024 * 1024)).isEmpty()) {
        count += chunk.count('\n');
        last = chunk.back();
    }
    if (file.error() != QFileDevice::NoError) cannotRead(file);
    if (last != '\n') ++count;
    return int(std::min<qint64>(count, std::numeric_limits<int>::max()));
}

} // namespace importers
