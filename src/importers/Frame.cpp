#include "importers/Frame.h"

#include "platform/Codec.h"
#include "platform/Errors.h"
#include "platform/Values.h"

#include <QStringDecoder>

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

} // namespace

const QString kMsgUtf8 = QStringLiteral(
    "O arquivo está gravado em UTF-8, com caracteres de mais de um byte: os campos ficariam fora das "
    "posições do layout. Importe o arquivo como o banco o enviou. Nenhuma linha foi importada.");

bool isHeader400(const RecordReader &r) {
    return r.raw(1, 2) == u"02";
}

void leCabecalho400(const RecordReader &r, CabecalhoRetorno &c, const Cabecalho400 &campos) {
    c.banco = r.text(77, 3);
    c.nomeBanco = r.text(campos.nomeBanco);
    c.empresa = r.text(campos.empresa);
    c.dataArquivo = r.date(campos.data).date();
}

QString fileNameMessage(const QString &label) {
    return QStringLiteral("Nome do arquivo fora do padrão para ") + label +
           QStringLiteral("\rVerifique os prefixos e extensões de retorno, cadastrados no Banco.");
}

QString layoutMessage(const QString &label) {
    return QStringLiteral("Layout \"CNAB240\" não disponível para ") + label;
}

namespace {

// A record longer than the layout's (beyond blanks at its end) has its fields where the layout
// does not put them: its lines are never settled. A shorter one is read as it is: banks trim the
// blanks at the end of a record, and amounts cut by the end read as no amount.
QString widthProblem(const RecordReader &rec, int width) {
    if (width <= 0 || rec.size() <= width || rec.line().mid(width).trimmed().isEmpty()) return {};
    return QStringLiteral("Registro com %1 caracteres; o layout tem %2.").arg(rec.size()).arg(width);
}

// One record: the header's facts, or a line. A header is never a detail. What the record's
// reading found wrong goes to the lines it started or completed.
void readRecord(const ImporterLayout &layout, LeituraRetorno &leitura, const RecordReader &rec) {
    ++leitura.registros;
    if (leitura.registros == 1) leitura.cabecalho.largura = rec.size();
    const std::size_t antes = leitura.linhas.size();
    if (layout.record) {
        layout.record(rec, leitura);
        leitura.primeiroEstranho =
            leitura.registros == 1 && leitura.cabecalho.banco.isEmpty() && leitura.linhas.size() == antes;
    } else if (layout.isHeader && layout.isHeader(rec)) {
        if (layout.header) layout.header(rec, leitura.cabecalho);
        return;
    } else if (layout.isDetail && layout.isDetail(rec) && layout.detail) {
        ++leitura.detalhes;
        leitura.linhas.push_back(layout.detail(rec, leitura));
    } else if (leitura.registros == 1) {
        leitura.primeiroEstranho = true;
    }
    std::size_t primeira = antes;
    if (leitura.linhas.size() == antes) { // a segment completing the line before it
        if (!layout.record || !leitura.lote.linhaAberta || antes == 0) return;
        primeira = antes - 1;
    }
    QStringList problemas = rec.problemas();
    const QString largura = widthProblem(rec, layout.widthFor(leitura.layout));
    if (!largura.isEmpty()) problemas.prepend(largura);
    for (std::size_t i = primeira; i < leitura.linhas.size(); ++i)
        leitura.linhas[i].problemas << problemas;
}

} // namespace

LeituraRetorno readRecords(const ImporterLayout &layout, ReturnFile &file, int layoutItem, double codigoBanco,
                           const std::function<void()> &step, LeituraRetorno inicial) {
    LeituraRetorno leitura = std::move(inicial);
    leitura.layout = layoutItem;
    leitura.codigoBanco = codigoBanco;
    QString text;
    while (file.readLine(text)) {
        if (step) step();
        readRecord(layout, leitura, RecordReader(text));
    }
    return leitura;
}

LeituraRetorno readRecords(const ImporterLayout &layout, const QStringList &records, int layoutItem,
                           double codigoBanco, LeituraRetorno inicial) {
    LeituraRetorno leitura = std::move(inicial);
    leitura.layout = layoutItem;
    leitura.codigoBanco = codigoBanco;
    for (const QString &text : records)
        readRecord(layout, leitura, RecordReader(text));
    return leitura;
}

void runImporter(ImportTarget **formRef, const ImporterLayout &layout) {
    if (!formRef || !*formRef) throw platform::Error(QStringLiteral("Tela de retorno não informada."));
    ImportTarget &form = **formRef;

    // Layouts that serve any bank check the name against the return's own bank.
    const bool doRetorno = layout.bancoDoRetorno || layout.bank <= 0;
    const double bank = doRetorno ? form.codigo_banco : layout.bank;
    if (!form.NomeArquivoPadraoBanco(bank, form.ArquivoImportado)) {
        form.ExibeMensagem(layout.bancoDoRetorno ? fileNameMessage(QStringLiteral("o Banco ") +
                                                                   platform::FloatToStr(bank) + u'.')
                                                 : layout.fileNameMessage,
                           TtipoMensagem::alerta);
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
    LeituraRetorno preparada;
    if (layout.prepare && !layout.prepare(form, preparada)) return;

    // A UTF-8 file read in a single-byte code page gives each accented letter two positions,
    // moving every field after it.
    if (!platform::BankFileCodec::configured().multibyte() &&
        ReturnFile::isMultibyteUtf8(form.ArquivoImportado)) {
        form.ExibeMensagem(kMsgUtf8, TtipoMensagem::alerta);
        platform::Abort();
    }

    LeituraRetorno leitura = readRecords(
        layout, file, item, form.codigo_banco, [&form] { form.ProgressaoImportacao.StepBy(1); },
        std::move(preparada));
    const QString outroBanco = headerBankProblem(layout, leitura, form.codigo_banco);
    if (!outroBanco.isEmpty()) {
        form.ExibeMensagem(outroBanco, TtipoMensagem::alerta);
        platform::Abort();
    }
    form.GravaLinhas(leitura);
}

QString headerBankProblem(const ImporterLayout &layout, const LeituraRetorno &leitura, double codigoBanco) {
    QStringList esperados;
    if (layout.bancoDoRetorno)
        esperados << platform::FloatToStr(codigoBanco);
    else
        for (const QString &banco : layout.headerBanks)
            esperados << banco;
    if (esperados.isEmpty()) return {};
    const QString banco = leitura.cabecalho.banco.trimmed();
    if (banco.isEmpty()) {
        // Details alone say nothing of their bank; something else where the header goes does.
        if (leitura.linhas.empty() || !leitura.primeiroEstranho) return {};
        return QStringLiteral("O primeiro registro do arquivo não é o header do banco %1: não é um arquivo "
                              "de retorno deste banco. Nenhuma linha foi importada.")
            .arg(esperados.join(QStringLiteral(" ou ")));
    }
    const auto codigo = [](const QString &texto) {
        return RecordReader::isCents(texto) ? RecordReader::numberFromText(texto) : -1.0;
    };
    // Only a bank code written whole is another bank's; a header that moved its fields is let through.
    if (banco.size() != 3 || codigo(banco) <= 0) return {};
    for (const QString &e : std::as_const(esperados))
        if (codigo(banco) == codigo(e)) return {};
    return QStringLiteral("O arquivo é do banco %1; este retorno lê arquivos do banco %2. Nenhuma linha foi "
                          "importada.")
        .arg(banco, esperados.join(QStringLiteral(" ou ")));
}

// ------------------------------------------------------------------------------ finding the keys

ChavesLinha localizaChaves(const LinhaRetorno &linha, Localizador &localizador, double &cobrancaCaucionada) {
    ChavesLinha chaves;
    const BuscaTitulo &t = linha.titulo;
    switch (t.modo) {
    case BuscaTitulo::Modo::ChaveDoArquivo:
        chaves.titulo = t.chave;
        break;
    case BuscaTitulo::Modo::Factoring:
        chaves.titulo = localizador.LocalizaTituloFactoring(t.bancoFactoring, t.identificador);
        [[fallthrough]];
    case BuscaTitulo::Modo::Localiza:
        if (chaves.titulo == 0)
            chaves.titulo = localizador.LocalizaSequencialTitulo(t.banco, t.chave, t.nossoNumero, t.conta);
        for (const QString &outro : t.outrosNossosNumeros) {
            if (chaves.titulo != 0) break;
            chaves.titulo = localizador.LocalizaSequencialTitulo(t.banco, 0, outro, t.conta);
        }
        break;
    }

    const BuscaConta &c = linha.conta;
    if (c.busca) {
        chaves.conta = c.chave;
        localizador.LocalizaChaveConta(c.banco, c.numeroConta, c.identificacao, chaves.titulo, chaves.conta,
                                       chaves.contaOriginal, cobrancaCaucionada, c.carteira);
    }
    chaves.dataCredito = linha.DATA_CREDITO_CAUCIONADA && cobrancaCaucionada == 1
                             ? *linha.DATA_CREDITO_CAUCIONADA
                             : linha.DATA_CREDITO;
    return chaves;
}

void colunasDaLinha(const LinhaRetorno &l, const ChavesLinha &chaves,
                    const std::function<void(const char *, const QVariant &)> &coluna) {
    const auto texto = [&](const char *nome, const QString &valor) {
        if (!valor.isNull()) coluna(nome, valor);
    };
    const auto variante = [&](const char *nome, const QVariant &valor) {
        if (!valor.isNull()) coluna(nome, valor);
    };
    const auto data = [&](const char *nome, const QDate &valor) {
        coluna(nome, valor.isValid() ? QVariant(QDateTime(valor, QTime(0, 0))) : QVariant());
    };
    coluna("CODIGO_EMPRESA_BANCO", l.CODIGO_EMPRESA_BANCO);
    texto("IDENTIFICACAO_EMPRESA", l.IDENTIFICACAO_EMPRESA);
    texto("SEU_NUMERO", l.SEU_NUMERO);
    texto("NOSSO_NUMERO", l.NOSSO_NUMERO);
    coluna("SEQUENCIAL_TITULO_RECEBER", chaves.titulo);
    if (l.conta.busca || chaves.conta > 0) {
        coluna("SEQUENCIAL_CONTA_CORRENTE", chaves.conta);
        coluna("SEQUENCIAL_CONTA_ORIGINAL", chaves.contaOriginal);
    }
    texto("NOSSO_NUMERO_CORRESPONDENTE", l.NOSSO_NUMERO_CORRESPONDENTE);
    variante("IDENTIFICADOR_TITULO_BANCO", l.IDENTIFICADOR_TITULO_BANCO);
    variante("CARTEIRA_BANCO", l.CARTEIRA_BANCO);
    variante("TIPO_COBRANCA1", l.TIPO_COBRANCA1);
    variante("TIPO_COBRANCA2", l.TIPO_COBRANCA2);
    texto("NUMERO_TITULO", l.NUMERO_TITULO);
    if (l.DATA_VENCIMENTO.isValid()) data("DATA_VENCIMENTO", l.DATA_VENCIMENTO);
    coluna("CODIGO_OCORRENCIA", l.CODIGO_OCORRENCIA);
    data("DATA_MOVIMENTO", l.DATA_MOVIMENTO);
    data("DATA_OPERACAO", l.DATA_OPERACAO);
    coluna("VALOR_DESPESA", l.VALOR_DESPESA);
    coluna("VALOR_ENCARGOS", l.VALOR_ENCARGOS);
    coluna("VALOR_ACRESCIMO", l.VALOR_ACRESCIMO);
    coluna("VALOR_DESCONTO", l.VALOR_DESCONTO);
    coluna("VALOR_PAGO", l.VALOR_PAGO);
    data("DATA_CREDITO", chaves.dataCredito);
    texto("MOTIVO_REJEICAO", l.MOTIVO_REJEICAO);
    texto("MOTIVO_PROTESTO", l.MOTIVO_PROTESTO);
    coluna("LINHA", l.LINHA);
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
    // A byte-order mark says the file is UTF-8: read so, each character keeps one position.
    if (first_ && bytes.startsWith("\xEF\xBB\xBF")) {
        bytes.remove(0, 3);
        utf8_ = true;
    }
    first_ = false;
    line = utf8_ ? QString::fromUtf8(bytes) : platform::BankFileCodec::configured().decode(bytes);
    return true;
}

bool ReturnFile::isMultibyteUtf8(const QString &path) {
    QFile file(path);
    openForReading(file);
    QStringDecoder utf8(QStringDecoder::Utf8);
    bool multibyte = false;
    QByteArray chunk;
    bool first = true;
    while (!(chunk = file.read(1024 * 1024)).isEmpty()) {
        if (first && chunk.startsWith("\xEF\xBB\xBF")) return false; // marked: read as UTF-8
        first = false;
        if (!multibyte)
            multibyte = std::any_of(chunk.cbegin(), chunk.cend(), [](char c) { return c & 0x80; });
        const QString texto = utf8.decode(chunk); // decoding happens when the text is taken
        (void)texto;
        if (utf8.hasError()) return false; // 8-bit text with accents of its code page
    }
    return multibyte;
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
