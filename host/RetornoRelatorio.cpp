#include "RetornoRelatorio.h"

#include "Database.h"
#include "RetornoLer.h"
#include "platform/Errors.h"
#include "platform/Query.h"
#include "platform/Values.h"
#include "platform/XlsWriter.h"

#include <QFileInfo>
#include <QMap>
#include <QPageSize>
#include <QPdfWriter>
#include <QTextDocument>
#include <map>

namespace host {

namespace {

using platform::Query;

QString dinheiro(double v) {
    return platform::FormatMoney(v);
}

QString data(const QDate &d) {
    return d.isValid() ? platform::DateToStr(d) : QString();
}

QString ocorrencia(const RelatorioRetorno::Ocorrencia &o) {
    const QString codigo = QStringLiteral("%1").arg(qint64(o.codigo), 2, 10, QChar(u'0'));
    return o.descricao.isEmpty() ? codigo : codigo + u' ' + o.descricao;
}

QString titulo(const RelatorioRetorno &r) {
    return QStringLiteral("Retorno %1 — empresa %2, banco %3, conta %4")
        .arg(qint64(r.retorno))
        .arg(qint64(r.empresa))
        .arg(qint64(r.banco))
        .arg(r.conta);
}

} // namespace

RelatorioRetorno leRelatorioRetorno(const QString &db, double retorno) {
    auto c = openDatabase(db);
    RelatorioRetorno r;
    r.retorno = retorno;
    {
        Query q(*c, QStringLiteral(
                        "SELECT r.CODIGO_EMPRESA, r.CODIGO_BANCO, r.NOME_ARQUIVO, r.DATA, cc.NUMERO_CONTA "
                        "FROM ORBIS_FIN.RETORNO r LEFT JOIN ORBIS_FIN.CONTA_CORRENTE cc "
                        "ON cc.SEQUENCIAL_CONTA_CORRENTE = r.SEQUENCIAL_CONTA_CORRENTE "
                        "WHERE r.SEQUENCIAL_RETORNO = :RETORNO"));
        q.ParamByName(QStringLiteral("RETORNO")).setAsFloat(retorno);
        q.Open();
        if (q.IsEmpty())
            throw platform::Error(QStringLiteral("Retorno %1 não encontrado.").arg(qint64(retorno)));
        r.empresa = q.Fields(0).AsFloat();
        r.banco = q.Fields(1).AsFloat();
        r.arquivo = q.Fields(2).AsString();
        r.data = q.Fields(3).AsDateTime().date();
        r.conta = q.Fields(4).AsString();
    }

    // The messages of the last run that logged errors for each line.
    QMap<int, QString> erros;
    {
        Query q(*c, QStringLiteral(
                        "SELECT e.LINHA, e.MENSAGEM, l.ID_LOG_RETORNO FROM ORBIS_FIN.LOG_RETORNO_ERRO e "
                        "JOIN ORBIS_FIN.LOG_RETORNO l ON l.ID_LOG_RETORNO = e.ID_LOG_RETORNO "
                        "WHERE l.SEQUENCIAL_RETORNO = :RETORNO "
                        "ORDER BY l.ID_LOG_RETORNO DESC, e.ID_LOG_RETORNO_ERRO"));
        q.ParamByName(QStringLiteral("RETORNO")).setAsFloat(retorno);
        q.Open();
        QMap<int, double> logDaLinha;
        for (; !q.Eof(); q.Next()) {
            const int linha = int(q.Fields(0).AsInteger());
            const double log = q.Fields(2).AsFloat();
            if (logDaLinha.contains(linha) && logDaLinha[linha] != log) continue;
            logDaLinha[linha] = log;
            QString &texto = erros[linha];
            texto += (texto.isEmpty() ? QString() : QStringLiteral("; ")) + q.Fields(1).AsString();
        }
    }

    Query q(*c, QStringLiteral(
                    "SELECT LINHA, CODIGO_OCORRENCIA, DESCRICAO_OCORRENCIA, NOSSO_NUMERO, "
                    "NUMERO_TITULO, SEQUENCIAL_TITULO_RECEBER, VALOR_PAGO, VALOR_DESPESA, DATA_CREDITO, "
                    "SITUACAO, REJEITADO, EXECUTA_MOV_BANCARIO FROM ORBIS_FIN.ARQUIVO_RETORNO "
                    "WHERE SEQUENCIAL_RETORNO = :RETORNO ORDER BY LINHA, ID_ARQUIVO_RETORNO"));
    q.ParamByName(QStringLiteral("RETORNO")).setAsFloat(retorno);
    q.Open();
    std::map<double, std::size_t> porCodigo;
    for (; !q.Eof(); q.Next()) {
        ++r.linhas;
        const int linha = int(q.FieldByName(QStringLiteral("LINHA")).AsInteger());
        const double codigo = q.FieldByName(QStringLiteral("CODIGO_OCORRENCIA")).AsFloat();
        const double pago = q.FieldByName(QStringLiteral("VALOR_PAGO")).AsFloat();
        const double despesa = q.FieldByName(QStringLiteral("VALOR_DESPESA")).AsFloat();
        const QString nosso = q.FieldByName(QStringLiteral("NOSSO_NUMERO")).AsString();
        auto it = porCodigo.find(codigo);
        if (it == porCodigo.end()) {
            it = porCodigo.emplace(codigo, r.ocorrencias.size()).first;
            RelatorioRetorno::Ocorrencia o;
            o.codigo = codigo;
            o.descricao = q.FieldByName(QStringLiteral("DESCRICAO_OCORRENCIA")).AsString();
            r.ocorrencias.push_back(o);
        }
        RelatorioRetorno::Ocorrencia &o = r.ocorrencias[it->second];
        ++o.linhas;
        o.pago = platform::RoundCents(o.pago + pago);
        o.despesa = platform::RoundCents(o.despesa + despesa);

        const QString situacao = q.FieldByName(QStringLiteral("SITUACAO")).AsString();
        if (situacao == u"O") {
            ++r.processadas;
            if (q.FieldByName(QStringLiteral("EXECUTA_MOV_BANCARIO")).AsInteger() == 1)
                r.liquidados.push_back(
                    {linha, nosso, q.FieldByName(QStringLiteral("NUMERO_TITULO")).AsString(),
                     q.FieldByName(QStringLiteral("SEQUENCIAL_TITULO_RECEBER")).AsFloat(), pago, despesa,
                     q.FieldByName(QStringLiteral("DATA_CREDITO")).AsDateTime().date()});
        } else if (situacao == u"R" || q.FieldByName(QStringLiteral("REJEITADO")).AsInteger() == 1) {
            r.rejeitadas.push_back({linha, nosso, erros.value(linha)});
        }
    }
    std::sort(r.ocorrencias.begin(), r.ocorrencias.end(),
              [](const auto &a, const auto &b) { return a.codigo < b.codigo; });
    return r;
}

QString relatorioRetornoTexto(const RelatorioRetorno &r) {
    QString t;
    const auto linha = [&t](const QString &text) { acrescentaLinha(t, text); };
    linha(titulo(r));
    linha(QStringLiteral("Arquivo: %1  data: %2").arg(r.arquivo, data(r.data)));
    linha(QStringLiteral("Linhas: %1  processadas: %2  títulos liquidados: %3  linhas rejeitadas: %4")
              .arg(r.linhas)
              .arg(r.processadas)
              .arg(r.liquidados.size())
              .arg(r.rejeitadas.size()));
    linha(QString());
    linha(QStringLiteral("Linhas por ocorrência:"));
    for (const auto &o : r.ocorrencias)
        linha(QStringLiteral("  %1 %2 linha(s)  valor pago %3  despesas %4")
                  .arg(ocorrencia(o), -44)
                  .arg(o.linhas, 4)
                  .arg(dinheiro(o.pago), 14)
                  .arg(dinheiro(o.despesa), 10));
    linha(QString());
    linha(QStringLiteral("Títulos liquidados:"));
    if (r.liquidados.empty()) linha(QStringLiteral("  nenhum"));
    double pago = 0, despesa = 0;
    for (const auto &l : r.liquidados) {
        linha(QStringLiteral("  linha %1  nosso número %2  título %3  valor pago %4  despesa %5  crédito %6")
                  .arg(l.linha, 5)
                  .arg(l.nossoNumero, -20)
                  .arg(qint64(l.titulo), 8)
                  .arg(dinheiro(l.pago), 14)
                  .arg(dinheiro(l.despesa), 10)
                  .arg(data(l.credito)));
        pago = platform::RoundCents(pago + l.pago);
        despesa = platform::RoundCents(despesa + l.despesa);
    }
    if (!r.liquidados.empty())
        linha(QStringLiteral("  total: valor pago %1  despesas %2").arg(dinheiro(pago), dinheiro(despesa)));
    linha(QString());
    linha(QStringLiteral("Linhas rejeitadas:"));
    if (r.rejeitadas.empty()) linha(QStringLiteral("  nenhuma"));
    for (const auto &l : r.rejeitadas)
        linha(QStringLiteral("  linha %1  nosso número %2  %3")
                  .arg(l.linha, 5)
                  .arg(l.nossoNumero, -20)
                  .arg(l.erros));
    return t;
}

QString relatorioRetornoHtml(const RelatorioRetorno &r) {
    const auto tabela = [](const QStringList &cabecalho, const std::vector<QStringList> &linhas,
                           const QList<int> &direita) {
        QString h =
            QStringLiteral("<table border=\"1\" cellspacing=\"0\" cellpadding=\"2\" width=\"100%\"><tr>");
        for (const QString &c : cabecalho)
            h += QStringLiteral("<th bgcolor=\"#d4d0c8\">%1</th>").arg(c.toHtmlEscaped());
        h += QStringLiteral("</tr>");
        for (const QStringList &l : linhas) {
            h += QStringLiteral("<tr>");
            for (int i = 0; i < l.size(); ++i)
                h += QStringLiteral("<td%1>%2</td>")
                         .arg(direita.contains(i) ? QStringLiteral(" align=\"right\"") : QString(),
                              l[i].toHtmlEscaped());
            h += QStringLiteral("</tr>");
        }
        return h + QStringLiteral("</table>");
    };
    QString html = QStringLiteral("<html><body style=\"font-family: sans-serif; font-size: 8pt;\">");
    html += QStringLiteral("<h3>%1</h3>").arg(titulo(r).toHtmlEscaped());
    html += QStringLiteral("<p>Arquivo: %1 — data: %2 — linhas: %3, processadas: %4</p>")
                .arg(r.arquivo.toHtmlEscaped(), data(r.data))
                .arg(r.linhas)
                .arg(r.processadas);
    std::vector<QStringList> linhas;
    for (const auto &o : r.ocorrencias)
        linhas.push_back({ocorrencia(o), QString::number(o.linhas), dinheiro(o.pago), dinheiro(o.despesa)});
    html += QStringLiteral("<h4>Linhas por ocorrência</h4>") +
            tabela({QStringLiteral("Ocorrência"), QStringLiteral("Linhas"), QStringLiteral("Valor pago"),
                    QStringLiteral("Despesas")},
                   linhas, {1, 2, 3});
    linhas.clear();
    for (const auto &l : r.liquidados)
        linhas.push_back({QString::number(l.linha), l.nossoNumero, QString::number(qint64(l.titulo)),
                          dinheiro(l.pago), dinheiro(l.despesa), data(l.credito)});
    html += QStringLiteral("<h4>Títulos liquidados</h4>") +
            tabela({QStringLiteral("Linha"), QStringLiteral("Nosso número"), QStringLiteral("Título"),
                    QStringLiteral("Valor pago"), QStringLiteral("Despesa"), QStringLiteral("Crédito")},
                   linhas, {0, 2, 3, 4});
    linhas.clear();
    for (const auto &l : r.rejeitadas)
        linhas.push_back({QString::number(l.linha), l.nossoNumero, l.erros});
    html += QStringLiteral("<h4>Linhas rejeitadas</h4>") +
            tabela({QStringLiteral("Linha"), QStringLiteral("Nosso número"), QStringLiteral("Erros")}, linhas,
                   {0});
    return html + QStringLiteral("</body></html>");
}

void gravaRelatorioPdf(const RelatorioRetorno &r, const QString &caminho) {
    QPdfWriter pdf(caminho);
    pdf.setPageSize(QPageSize(QPageSize::A4));
    pdf.setTitle(titulo(r));
    QTextDocument doc;
    doc.setHtml(relatorioRetornoHtml(r));
    doc.print(&pdf);
    if (!QFileInfo(caminho).isFile() || QFileInfo(caminho).size() == 0)
        throw platform::IOError(QStringLiteral("Não foi possível gravar %1").arg(caminho));
}

void gravaRelatorioXls(const RelatorioRetorno &r, const QString &caminho) {
    platform::XlsWriter xls(QStringLiteral("Retorno"));
    xls.addHeader({titulo(r)});
    xls.addRow({QStringLiteral("Arquivo"), r.arquivo, QStringLiteral("Data"), r.data});
    xls.addRow({});
    xls.addHeader({QStringLiteral("Ocorrência"), QStringLiteral("Descrição"), QStringLiteral("Linhas"),
                   QStringLiteral("Valor pago"), QStringLiteral("Despesas")});
    for (const auto &o : r.ocorrencias)
        xls.addRow({o.codigo, o.descricao, o.linhas, o.pago, o.despesa});
    xls.addRow({});
    xls.addHeader({QStringLiteral("Linha"), QStringLiteral("Nosso número"), QStringLiteral("Título"),
                   QStringLiteral("Valor pago"), QStringLiteral("Despesa"), QStringLiteral("Crédito")});
    for (const auto &l : r.liquidados)
        xls.addRow({l.linha, l.nossoNumero, l.titulo, l.pago, l.despesa, l.credito});
    xls.addRow({});
    xls.addHeader({QStringLiteral("Linha"), QStringLiteral("Nosso número"), QStringLiteral("Erros")});
    for (const auto &l : r.rejeitadas)
        xls.addRow({l.linha, l.nossoNumero, l.erros});
    xls.save(caminho);
}

} // namespace host
