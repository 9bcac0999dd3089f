/*
 * Reads a bank return file with no database and writes what it holds as terminal text, as one JSON
 * document or as CSV rows. importadorDe checks the file and picks the importer, either detected
 * from the file or forced by the bank or importer the request names. escreveLeitura then drives
 * importers::leRetorno, which hands each detail line to a callback. CSV takes one pass over the
 * file. Text and JSON take two: the first gathers the header, the counts and the totals per
 * occurrence, and the second writes each line along with any problems the first pass found late.
 * Every line is first turned into a JSON object, and the text and CSV writers format from that
 * object, so all three outputs use the same fields.
 */
#include "RetornoLer.h"

#include "ArquivoComum.h"
#include "JsonSaida.h"
#include "importers/Deteccao.h"
#include "importers/Importers.h"
#include "importers/RecordReader.h"
#include "importers/reasons/Ocorrencias.h"
#include "platform/Errors.h"
#include "platform/Values.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <map>

namespace host {

namespace {

// Turns an ISO date held in the JSON back into the ERP's date text. Anything that does not parse,
// such as null or an empty string, gives an empty string, so a missing date prints as a blank
// column.
QString dataTexto(const QJsonValue &v) {
    const QDate d = QDate::fromString(v.toString(), Qt::ISODate);
    return d.isValid() ? platform::DateToStr(d) : QString();
}

// A bank code is a number, as the ERP keeps it; null when the file has none.
QJsonValue codigoBanco(const QString &texto) {
    bool ok = false;
    // The text is trimmed first, so a padded header field still parses. Text that is not numeric
    // gives null rather than 0.
    const int codigo = texto.trimmed().toInt(&ok);
    return ok ? QJsonValue(codigo) : QJsonValue();
}

// The reverse, for display: a code is zero-padded to three digits, so 1 gives "001". Null gives
// empty text, so the line shows no code at all.
QString codigoBancoTexto(const QJsonValue &v) {
    return v.isNull() ? QString() : QString::number(v.toInt()).rightJustified(3, u'0');
}

// Gives "NN description", with the code padded to two digits: occurrence 6 gives "06" followed by
// its description. When there is no description, only the padded code is returned.
QString ocorrenciaTexto(const QJsonObject &o) {
    const QString codigo = QStringLiteral("%1").arg(o[json::kOcorrencia].toInteger(), 2, 10, QChar(u'0'));
    const QString texto = o[json::kDescricaoOcorrencia].toString();
    return texto.isEmpty() ? codigo : codigo + u' ' + texto;
}

// Builds one detail's row in the common form that all three outputs format from. The layout is
// passed in because the occurrence description depends on it. Problems and warnings are merged
// into one array, and an empty protest reason becomes null rather than "".
QJsonObject linhaJson(const importers::LinhaRetorno &l, int layout) {
    QJsonObject o;
    o[json::kLinha] = l.LINHA;
    o[json::kOcorrencia] = l.CODIGO_OCORRENCIA;
    o[json::kDescricaoOcorrencia] = importers::reasons::descricaoOcorrencia(l.CODIGO_OCORRENCIA, layout);
    o[json::kMotivos] = l.MOTIVO_REJEICAO;
    o[json::kMotivoProtesto] = l.MOTIVO_PROTESTO.isEmpty() ? QJsonValue() : QJsonValue(l.MOTIVO_PROTESTO);
    o[json::kNossoNumero] = l.NOSSO_NUMERO;
    o[json::kSeuNumero] = l.SEU_NUMERO;
    o[json::kNumeroTitulo] = l.NUMERO_TITULO;
    o[json::kDataVencimento] = json::data(l.DATA_VENCIMENTO);
    o[json::kDataMovimento] = json::data(l.DATA_MOVIMENTO);
    o[json::kDataCredito] = json::data(l.DATA_CREDITO);
    o[json::kValorPago] = json::valor(l.VALOR_PAGO);
    o[json::kValorDespesa] = json::valor(l.VALOR_DESPESA);
    o[json::kValorDesconto] = json::valor(l.VALOR_DESCONTO);
    o[json::kValorAcrescimo] = json::valor(l.VALOR_ACRESCIMO);
    o[json::kValorEncargos] = json::valor(l.VALOR_ENCARGOS);
    o[json::kProblemas] = QJsonArray::fromStringList(l.problemas + l.avisos);
    return o;
}

// Quotes a field only when it holds the separator, a quote or a newline, and doubles the quotes
// inside: a"b;c becomes "a""b;c". Numeric columns never pass through here.
QString csvCampo(QString text) {
    if (text.contains(u';') || text.contains(u'"') || text.contains(u'\n')) {
        text.replace(u'"', QStringLiteral("\"\""));
        return u'"' + text + u'"';
    }
    return text;
}

// Amounts are written with exactly two decimals and a point, whatever the locale: 12.5 gives
// "12.50".
QString valor(const QJsonValue &v) {
    return QString::number(v.toDouble(), 'f', 2);
}

} // namespace

namespace {

// Running count and sums for one occurrence code. Totais is a std::map, so the totals come out in
// ascending code order.
struct Total {
    int linhas = 0;
    double pago = 0, despesa = 0;
};
using Totais = std::map<double, Total>;

// The detection result, plus whether the operator forced it. A forced importer is reported as
// "detectado": false.
struct Escolha {
    importers::Deteccao d;
    bool forcado = false;
};

// Checks the file itself before any importer sees it: it must be an ordinary, readable file, or
// the read stops with an error.
Escolha importadorDe(const LeituraPedido &pedido) {
    exigeArquivoComum(pedido.arquivo);
    const QFileInfo info(pedido.arquivo);
    if (!info.isFile() || !info.isReadable())
        throw platform::Error(QStringLiteral("Arquivo de retorno não encontrado: %1").arg(pedido.arquivo));
    // Giving either --banco or --importador skips detection entirely.
    const bool forcado = !pedido.banco.isEmpty() || !pedido.importador.isEmpty();
    const importers::Deteccao d =
        forcado ? importers::detectaForcado(pedido.arquivo, pedido.importador, pedido.banco)
                : importers::detectaArquivo(pedido.arquivo);
    if (!d.reconhecido()) {
        // The importer name is checked only after recognition failed. A known importer that cannot
        // read the file therefore reports the detection's own reason, not "unknown importer".
        if (!pedido.importador.isEmpty() && !importers::findLayout(pedido.importador))
            throw platform::Error(QStringLiteral("Importador desconhecido: %1").arg(pedido.importador));
        throw platform::Error(d.mensagem());
    }
    return {d, forcado};
}

// Everything of the reading but its lines.
QJsonObject resumoJson(const LeituraPedido &pedido, const Escolha &e,
                       const importers::LeituraRetorno &leitura, const Totais &totais) {
    const importers::Deteccao &d = e.d;
    QJsonObject doc;
    doc[u"arquivo"] = pedido.arquivo;
    doc[u"importador"] = d.importador;
    doc[u"detectado"] = !e.forcado;
    doc[u"alternativas"] = QJsonArray::fromStringList(d.alternativas);
    doc[json::kCodigoBanco] = codigoBanco(d.banco);
    doc[u"largura"] = d.largura;
    doc[u"layout"] = d.layout;
    const importers::CabecalhoRetorno &h = leitura.cabecalho;
    QJsonObject cabecalho;
    cabecalho[json::kCodigoBanco] = codigoBanco(h.banco);
    cabecalho[u"nome_banco"] = h.nomeBanco;
    cabecalho[u"empresa"] = h.empresa;
    cabecalho[u"agencia"] = h.agencia;
    cabecalho[u"conta"] = h.conta;
    cabecalho[u"data_arquivo"] = json::data(h.dataArquivo);
    // Unlike dataArquivo, the header's credit date is held as text, so it is parsed through
    // RecordReader before being formatted.
    cabecalho[json::kDataCredito] = json::data(importers::RecordReader::dateFromText(h.dataCredito).date());
    doc[u"cabecalho"] = cabecalho;
    doc[u"registros"] = leitura.registros;
    doc[u"detalhes"] = leitura.detalhes;
    QJsonArray porOcorrencia;
    // One entry per occurrence seen, in map order. Each carries the description for the file's
    // layout and the sums from the first pass.
    for (const auto &[codigo, t] : totais) {
        QJsonObject o;
        o[json::kOcorrencia] = codigo;
        o[json::kDescricaoOcorrencia] = importers::reasons::descricaoOcorrencia(codigo, d.layout);
        o[json::kLinhas] = t.linhas;
        o[json::kValorPago] = json::valor(t.pago);
        o[json::kValorDespesa] = json::valor(t.despesa);
        porOcorrencia.append(o);
    }
    doc[u"totais"] = porOcorrencia;
    return doc;
}

// Declared here so that escreveLeitura can call the formatters that are defined below it.
QString textoCabecalho(const QJsonObject &doc, std::size_t linhas);
QString textoLinha(const QJsonObject &o);
QString textoTotais(const QJsonObject &doc);
QString csvCabecalho();
QString csvLinha(const QJsonObject &o);

} // namespace

void escreveLeitura(const LeituraPedido &pedido, FormatoLeitura formato,
                    const std::function<void(const QByteArray &)> &saida) {
    // The importer is chosen before saida is first called, so an unreadable or unrecognised file
    // raises its error without any partial output.
    const Escolha e = importadorDe(pedido);
    const int layout = e.d.layout;
    // CSV has no header or totals section, so a single pass writes each row as it is read.
    if (formato == FormatoLeitura::Csv) {
        saida(csvCabecalho().toUtf8());
        importers::leRetorno(pedido.arquivo, e.d, [&](importers::LinhaRetorno &&l) {
            saida(csvLinha(linhaJson(l, layout)).toUtf8());
        });
        return;
    }
    // The first reading finds what the report shows before its lines (the header, the counts) and
    // what a trailer says of lines read before it; the second writes the lines. Neither holds them.
    Totais totais;
    const importers::LeituraRetorno leitura =
        importers::leRetorno(pedido.arquivo, e.d, [&totais](importers::LinhaRetorno &&l) {
            // operator[] creates a zeroed entry the first time a code is seen. The sums go through
            // RoundCents after every addition instead of only at the end.
            Total &t = totais[l.CODIGO_OCORRENCIA];
            ++t.linhas;
            t.pago = platform::RoundCents(t.pago + l.VALOR_PAGO);
            t.despesa = platform::RoundCents(t.despesa + l.VALOR_DESPESA);
        });
    const QJsonObject resumo = resumoJson(pedido, e, leitura, totais);
    // Counts lines in delivery order, starting at 0, so problemasTardios receives the index of
    // each line as the first reading saw it. Both passes read the same file with the same
    // importer, which keeps those indexes aligned.
    std::size_t numero = 0;
    const auto cadaLinha = [&](const std::function<void(const QJsonObject &)> &escreve) {
        importers::leRetorno(pedido.arquivo, e.d, [&](importers::LinhaRetorno &&l) {
            l.problemas << importers::problemasTardios(leitura, numero++);
            escreve(linhaJson(l, layout));
        });
    };
    if (formato == FormatoLeitura::Json) {
        // The document as it always was, its lines written one by one where the array goes.
        QByteArray inicio = QJsonDocument(resumo).toJson(QJsonDocument::Indented);
        inicio.truncate(inicio.lastIndexOf('}'));
        while (inicio.endsWith('\n'))
            inicio.chop(1);
        saida(inicio + ",\n    \"linhas\": [");
        bool primeira = true;
        cadaLinha([&](const QJsonObject &o) {
            // Each row is written compact on its own line, with a comma before every row except
            // the first.
            saida((primeira ? QByteArrayLiteral("\n        ") : QByteArrayLiteral(",\n        ")) +
                  QJsonDocument(o).toJson(QJsonDocument::Compact));
            primeira = false;
        });
        // With no lines, the array closes right after "[" and gives "linhas": []. Otherwise "]"
        // goes on its own indented line.
        saida(primeira ? QByteArrayLiteral("]\n}\n") : QByteArrayLiteral("\n    ]\n}\n"));
        return;
    }
    // leitura.entregues is the number of lines the first pass delivered, and it is shown in the
    // header before any row is written.
    saida(textoCabecalho(resumo, leitura.entregues).toUtf8());
    cadaLinha([&](const QJsonObject &o) { saida(textoLinha(o).toUtf8()); });
    saida(textoTotais(resumo).toUtf8());
}

void acrescentaLinha(QString &texto, QString linha) {
    // Trailing blanks come from left-justified padding, for example an empty last column, and are
    // dropped.
    while (linha.endsWith(u' '))
        linha.chop(1);
    texto += linha + u'\n';
}

namespace {

// Each header line comes from the summary JSON. The company line and the branch/account line
// appear only when the header carries them.
QString textoCabecalho(const QJsonObject &doc, std::size_t linhas) {
    QString t;
    const auto linha = [&t](const QString &text) { acrescentaLinha(t, text); };
    const QJsonObject h = doc[u"cabecalho"].toObject();
    linha(QStringLiteral("Arquivo: ") + doc[u"arquivo"].toString());
    linha(QStringLiteral("Importador: %1 (%2: banco %3, registros de %4 posições, layout %5)")
              .arg(doc[u"importador"].toString(),
                   doc[u"detectado"].toBool() ? QStringLiteral("reconhecido pelo arquivo")
                                              : QStringLiteral("informado"),
                   codigoBancoTexto(doc[json::kCodigoBanco]))
              .arg(doc[u"largura"].toInt())
              .arg(doc[u"layout"].toInt()));
    const QJsonArray alternativas = doc[u"alternativas"].toArray();
    if (!alternativas.isEmpty()) {
        QStringList nomes;
        for (const QJsonValue &a : alternativas)
            nomes << a.toString();
        linha(QStringLiteral("Também leem este banco: ") + nomes.join(QStringLiteral(", ")));
    }
    linha(QStringLiteral("Banco no cabeçalho: %1 %2")
              .arg(codigoBancoTexto(h[json::kCodigoBanco]), h[u"nome_banco"].toString())
              .trimmed());
    if (!h[u"empresa"].toString().isEmpty())
        linha(QStringLiteral("Empresa no banco: ") + h[u"empresa"].toString());
    if (!h[u"agencia"].toString().isEmpty() || !h[u"conta"].toString().isEmpty())
        linha(QStringLiteral("Agência: %1  conta: %2").arg(h[u"agencia"].toString(), h[u"conta"].toString()));
    linha(QStringLiteral("Data do arquivo: ") + dataTexto(h[u"data_arquivo"]));
    linha(QStringLiteral("Registros: %1  detalhes: %2  linhas: %3")
              .arg(doc[u"registros"].toInt())
              .arg(doc[u"detalhes"].toInt())
              .arg(qulonglong(linhas)));
    linha(QString());
    // These widths must match textoLinha's so the headings sit over their columns. A negative
    // width left-justifies and a positive one right-justifies.
    linha(QStringLiteral("%1  %2  %3  %4  %5  %6  %7  %8  %9")
              .arg(QStringLiteral("linha"), 6)
              .arg(QStringLiteral("ocorrência"), -40)
              .arg(QStringLiteral("nosso número"), -20)
              .arg(QStringLiteral("vencimento"), -10)
              .arg(QStringLiteral("movimento"), -10)
              .arg(QStringLiteral("crédito"), -10)
              .arg(QStringLiteral("valor pago"), 14)
              .arg(QStringLiteral("despesa"), 10)
              .arg(QStringLiteral("motivos")));
    return t;
}

QString textoLinha(const QJsonObject &o) {
    QString t;
    acrescentaLinha(t, QStringLiteral("%1  %2  %3  %4  %5  %6  %7  %8  %9")
                           .arg(o[json::kLinha].toInteger(), 6)
                           .arg(ocorrenciaTexto(o).left(40), -40)
                           .arg(o[json::kNossoNumero].toString(), -20)
                           .arg(dataTexto(o[json::kDataVencimento]), -10)
                           .arg(dataTexto(o[json::kDataMovimento]), -10)
                           .arg(dataTexto(o[json::kDataCredito]), -10)
                           .arg(platform::FormatMoney(o[json::kValorPago].toDouble()), 14)
                           .arg(platform::FormatMoney(o[json::kValorDespesa].toDouble()), 10)
                           .arg(o[json::kMotivos].toString()));
    for (const QJsonValue &p : o[json::kProblemas].toArray())
        acrescentaLinha(t, QStringLiteral("        problema: ") + p.toString());
    return t;
}

QString textoTotais(const QJsonObject &doc) {
    QString t;
    const auto linha = [&t](const QString &text) { acrescentaLinha(t, text); };
    linha(QString());
    linha(QStringLiteral("Totais por ocorrência:"));
    // One line per occurrence, in the order of the summary's "totais", which is ascending code.
    for (const QJsonValue &v : doc[u"totais"].toArray()) {
        const QJsonObject o = v.toObject();
        linha(QStringLiteral("  %1  %2 linha(s)  valor pago %3  despesas %4")
                  .arg(ocorrenciaTexto(o), -44)
                  .arg(o[json::kLinhas].toInt(), 4)
                  .arg(platform::FormatMoney(o[json::kValorPago].toDouble()), 14)
                  .arg(platform::FormatMoney(o[json::kValorDespesa].toDouble()), 10));
    }
    return t;
}

// The single list of CSV columns and how each one is written. Both the heading and every row
// iterate it, so a column added here stays in step in both. Numero is written as an integer, Valor
// with two decimals, and Texto is quoted when needed.
enum class TipoCsv { Texto, Numero, Valor };
const struct {
    const QString &nome;
    TipoCsv tipo;
} kColunasCsv[] = {{json::kLinha, TipoCsv::Numero},
                   {json::kOcorrencia, TipoCsv::Numero},
                   {json::kDescricaoOcorrencia, TipoCsv::Texto},
                   {json::kNossoNumero, TipoCsv::Texto},
                   {json::kSeuNumero, TipoCsv::Texto},
                   {json::kDataVencimento, TipoCsv::Texto},
                   {json::kDataMovimento, TipoCsv::Texto},
                   {json::kDataCredito, TipoCsv::Texto},
                   {json::kValorPago, TipoCsv::Valor},
                   {json::kValorDespesa, TipoCsv::Valor},
                   {json::kValorDesconto, TipoCsv::Valor},
                   {json::kValorAcrescimo, TipoCsv::Valor},
                   {json::kValorEncargos, TipoCsv::Valor},
                   {json::kMotivos, TipoCsv::Texto}};

QString csvCabecalho() {
    QStringList cabecalho;
    for (const auto &c : kColunasCsv)
        cabecalho << c.nome;
    return cabecalho.join(u';') + u'\n';
}

QString csvLinha(const QJsonObject &o) {
    QStringList campos;
    for (const auto &c : kColunasCsv) {
        // When a field is absent or null, Numero gives 0, Valor gives "0.00" and Texto gives an
        // empty field. Missing dates therefore come out as empty fields.
        const QJsonValue campo = o[c.nome];
        campos << (c.tipo == TipoCsv::Valor    ? valor(campo)
                   : c.tipo == TipoCsv::Numero ? QString::number(campo.toInteger())
                                               : csvCampo(campo.toString()));
    }
    return campos.join(u';') + u'\n';
}

} // namespace

} // namespace host
