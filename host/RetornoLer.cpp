#include "RetornoLer.h"

#include "ArquivoComum.h"
#include "importers/Deteccao.h"
#include "importers/Importers.h"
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

QJsonValue data(const QDate &d) {
    return d.isValid() ? QJsonValue(d.toString(Qt::ISODate)) : QJsonValue();
}

QString dataTexto(const QJsonValue &v) {
    const QDate d = QDate::fromString(v.toString(), Qt::ISODate);
    return d.isValid() ? platform::DateToStr(d) : QString();
}

QString ocorrenciaTexto(const QJsonObject &o) {
    const QString codigo = QStringLiteral("%1").arg(o[u"ocorrencia"].toInteger(), 2, 10, QChar(u'0'));
    const QString texto = o[u"descricaoOcorrencia"].toString();
    return texto.isEmpty() ? codigo : codigo + u' ' + texto;
}

QJsonObject linhaJson(const importers::LinhaRetorno &l, int layout) {
    QJsonObject o;
    o[u"linha"] = l.LINHA;
    o[u"ocorrencia"] = l.CODIGO_OCORRENCIA;
    o[u"descricaoOcorrencia"] = importers::reasons::descricaoOcorrencia(l.CODIGO_OCORRENCIA, layout);
    o[u"motivos"] = l.MOTIVO_REJEICAO;
    if (!l.MOTIVO_PROTESTO.isEmpty()) o[u"motivoProtesto"] = l.MOTIVO_PROTESTO;
    o[u"nossoNumero"] = l.NOSSO_NUMERO;
    o[u"seuNumero"] = l.SEU_NUMERO;
    o[u"numeroTitulo"] = l.NUMERO_TITULO;
    o[u"vencimento"] = data(l.DATA_VENCIMENTO);
    o[u"movimento"] = data(l.DATA_MOVIMENTO);
    o[u"credito"] = data(l.DATA_CREDITO);
    o[u"valorPago"] = l.VALOR_PAGO;
    o[u"despesa"] = l.VALOR_DESPESA;
    o[u"desconto"] = l.VALOR_DESCONTO;
    o[u"acrescimo"] = l.VALOR_ACRESCIMO;
    o[u"encargos"] = l.VALOR_ENCARGOS;
    o[u"problemas"] = QJsonArray::fromStringList(l.problemas + l.avisos);
    return o;
}

QString csvCampo(QString text) {
    if (text.contains(u';') || text.contains(u'"') || text.contains(u'\n')) {
        text.replace(u'"', QStringLiteral("\"\""));
        return u'"' + text + u'"';
    }
    return text;
}

QString valor(const QJsonValue &v) {
    return QString::number(v.toDouble(), 'f', 2);
}

} // namespace

namespace {

struct Total {
    int linhas = 0;
    double pago = 0, despesa = 0;
};
using Totais = std::map<double, Total>;

struct Escolha {
    importers::Deteccao d;
    bool forcado = false;
};

Escolha importadorDe(const LeituraPedido &pedido) {
    exigeArquivoComum(pedido.arquivo);
    const QFileInfo info(pedido.arquivo);
    if (!info.isFile() || !info.isReadable())
        throw platform::Error(QStringLiteral("Arquivo de retorno não encontrado: %1").arg(pedido.arquivo));
    const bool forcado = !pedido.banco.isEmpty() || !pedido.importador.isEmpty();
    const importers::Deteccao d =
        forcado ? importers::detectaForcado(pedido.arquivo, pedido.importador, pedido.banco)
                : importers::detectaArquivo(pedido.arquivo);
    if (!d.reconhecido()) {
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
    doc[u"banco"] = d.banco;
    doc[u"largura"] = d.largura;
    doc[u"layout"] = d.layout;
    const importers::CabecalhoRetorno &h = leitura.cabecalho;
    QJsonObject cabecalho;
    cabecalho[u"banco"] = h.banco;
    cabecalho[u"nomeBanco"] = h.nomeBanco;
    cabecalho[u"empresa"] = h.empresa;
    cabecalho[u"agencia"] = h.agencia;
    cabecalho[u"conta"] = h.conta;
    cabecalho[u"dataArquivo"] = data(h.dataArquivo);
    cabecalho[u"dataCredito"] = h.dataCredito;
    doc[u"cabecalho"] = cabecalho;
    doc[u"registros"] = leitura.registros;
    doc[u"detalhes"] = leitura.detalhes;
    QJsonArray porOcorrencia;
    for (const auto &[codigo, t] : totais) {
        QJsonObject o;
        o[u"ocorrencia"] = codigo;
        o[u"descricaoOcorrencia"] = importers::reasons::descricaoOcorrencia(codigo, d.layout);
        o[u"linhas"] = t.linhas;
        o[u"valorPago"] = t.pago;
        o[u"despesa"] = t.despesa;
        porOcorrencia.append(o);
    }
    doc[u"totais"] = porOcorrencia;
    return doc;
}

QString textoCabecalho(const QJsonObject &doc, std::size_t linhas);
QString textoLinha(const QJsonObject &o);
QString textoTotais(const QJsonObject &doc);
QString csvCabecalho();
QString csvLinha(const QJsonObject &o);

} // namespace

void escreveLeitura(const LeituraPedido &pedido, FormatoLeitura formato,
                    const std::function<void(const QByteArray &)> &saida) {
    const Escolha e = importadorDe(pedido);
    const int layout = e.d.layout;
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
            Total &t = totais[l.CODIGO_OCORRENCIA];
            ++t.linhas;
            t.pago = platform::RoundCents(t.pago + l.VALOR_PAGO);
            t.despesa = platform::RoundCents(t.despesa + l.VALOR_DESPESA);
        });
    const QJsonObject resumo = resumoJson(pedido, e, leitura, totais);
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
            saida((primeira ? QByteArrayLiteral("\n        ") : QByteArrayLiteral(",\n        ")) +
                  QJsonDocument(o).toJson(QJsonDocument::Compact));
            primeira = false;
        });
        saida(primeira ? QByteArrayLiteral("]\n}\n") : QByteArrayLiteral("\n    ]\n}\n"));
        return;
    }
    saida(textoCabecalho(resumo, leitura.entregues).toUtf8());
    cadaLinha([&](const QJsonObject &o) { saida(textoLinha(o).toUtf8()); });
    saida(textoTotais(resumo).toUtf8());
}

void acrescentaLinha(QString &texto, QString linha) {
    while (linha.endsWith(u' '))
        linha.chop(1);
    texto += linha + u'\n';
}

namespace {

QString textoCabecalho(const QJsonObject &doc, std::size_t linhas) {
    QString t;
    const auto linha = [&t](const QString &text) { acrescentaLinha(t, text); };
    const QJsonObject h = doc[u"cabecalho"].toObject();
    linha(QStringLiteral("Arquivo: ") + doc[u"arquivo"].toString());
    linha(QStringLiteral("Importador: %1 (%2: banco %3, registros de %4 posições, layout %5)")
              .arg(doc[u"importador"].toString(),
                   doc[u"detectado"].toBool() ? QStringLiteral("reconhecido pelo arquivo")
                                              : QStringLiteral("informado"),
                   doc[u"banco"].toString())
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
              .arg(h[u"banco"].toString(), h[u"nomeBanco"].toString())
              .trimmed());
    if (!h[u"empresa"].toString().isEmpty())
        linha(QStringLiteral("Empresa no banco: ") + h[u"empresa"].toString());
    if (!h[u"agencia"].toString().isEmpty() || !h[u"conta"].toString().isEmpty())
        linha(QStringLiteral("Agência: %1  conta: %2").arg(h[u"agencia"].toString(), h[u"conta"].toString()));
    linha(QStringLiteral("Data do arquivo: ") + dataTexto(h[u"dataArquivo"]));
    linha(QStringLiteral("Registros: %1  detalhes: %2  linhas: %3")
              .arg(doc[u"registros"].toInt())
              .arg(doc[u"detalhes"].toInt())
              .arg(qulonglong(linhas)));
    linha(QString());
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
                           .arg(o[u"linha"].toInteger(), 6)
                           .arg(ocorrenciaTexto(o).left(40), -40)
                           .arg(o[u"nossoNumero"].toString(), -20)
                           .arg(dataTexto(o[u"vencimento"]), -10)
                           .arg(dataTexto(o[u"movimento"]), -10)
                           .arg(dataTexto(o[u"credito"]), -10)
                           .arg(platform::FormatMoney(o[u"valorPago"].toDouble()), 14)
                           .arg(platform::FormatMoney(o[u"despesa"].toDouble()), 10)
                           .arg(o[u"motivos"].toString()));
    for (const QJsonValue &p : o[u"problemas"].toArray())
        acrescentaLinha(t, QStringLiteral("        problema: ") + p.toString());
    return t;
}

QString textoTotais(const QJsonObject &doc) {
    QString t;
    const auto linha = [&t](const QString &text) { acrescentaLinha(t, text); };
    linha(QString());
    linha(QStringLiteral("Totais por ocorrência:"));
    for (const QJsonValue &v : doc[u"totais"].toArray()) {
        const QJsonObject o = v.toObject();
        linha(QStringLiteral("  %1  %2 linha(s)  valor pago %3  despesas %4")
                  .arg(ocorrenciaTexto(o), -44)
                  .arg(o[u"linhas"].toInt(), 4)
                  .arg(platform::FormatMoney(o[u"valorPago"].toDouble()), 14)
                  .arg(platform::FormatMoney(o[u"despesa"].toDouble()), 10));
    }
    return t;
}

enum class TipoCsv { Texto, Numero, Valor };
const struct {
    const char *nome;
    TipoCsv tipo;
} kColunasCsv[] = {
    {"linha", TipoCsv::Numero},      {"ocorrencia", TipoCsv::Numero}, {"descricaoOcorrencia", TipoCsv::Texto},
    {"nossoNumero", TipoCsv::Texto}, {"seuNumero", TipoCsv::Texto},   {"vencimento", TipoCsv::Texto},
    {"movimento", TipoCsv::Texto},   {"credito", TipoCsv::Texto},     {"valorPago", TipoCsv::Valor},
    {"despesa", TipoCsv::Valor},     {"desconto", TipoCsv::Valor},    {"acrescimo", TipoCsv::Valor},
    {"encargos", TipoCsv::Valor},    {"motivos", TipoCsv::Texto}};

QString csvCabecalho() {
    QStringList cabecalho;
    for (const auto &c : kColunasCsv)
        cabecalho << QString::fromLatin1(c.nome);
    return cabecalho.join(u';') + u'\n';
}

QString csvLinha(const QJsonObject &o) {
    QStringList campos;
    for (const auto &c : kColunasCsv) {
        const QJsonValue campo = o[QLatin1StringView(c.nome)];
        campos << (c.tipo == TipoCsv::Valor    ? valor(campo)
                   : c.tipo == TipoCsv::Numero ? QString::number(campo.toInteger())
                                               : csvCampo(campo.toString()));
    }
    return campos.join(u';') + u'\n';
}

} // namespace

} // namespace host
