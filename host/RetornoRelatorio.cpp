/*
 * Reads one return, its processing state and its lines from the ERP database into a
 * RelatorioRetorno, then renders that one structure four ways: terminal text, HTML, a paged PDF
 * and a spreadsheet. leRelatorioRetorno fills the header fields, lets leSituacao set the state,
 * gathers each line's logged error messages, and aggregates the lines by occurrence code, keeping
 * apart the settled titles and the rejected lines. totaisRetorno derives the sums from the filled
 * structure, and the text, HTML and spreadsheet writers each call it. The PDF writer lays the HTML
 * out page by page and draws the heading and footer around each slice, so a structure must be read
 * before any renderer runs.
 */
#include "RetornoRelatorio.h"

#include "Database.h"
#include "RetornoLer.h"
#include "platform/Connection.h"
#include "platform/Errors.h"
#include "platform/Query.h"
#include "platform/Values.h"
#include "platform/XlsWriter.h"

#include <QAbstractTextDocumentLayout>
#include <QFileInfo>
#include <QMap>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QTextDocument>
#include <map>

namespace host {

namespace {

using platform::Query;

QString dinheiro(double v) {
    return platform::FormatMoney(v);
}

// An invalid or unset date prints as an empty cell, not as a placeholder text.
QString data(const QDate &d) {
    return d.isValid() ? platform::DateToStr(d) : QString();
}

QString ocorrencia(const RelatorioRetorno::Ocorrencia &o) {
    // The code is truncated to an integer and zero-padded to at least two digits: code 6 with
    // description "Liquidação" gives "06 Liquidação", and with no description just "06"; a code of
    // 100 or more keeps all its digits.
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

// The processing log says whether the last run went through or was undone; the time and the user
// of a run that went through are the ones it wrote on the titles it took back from the portfolio
// (the earliest: a later return that touched a title writes a later time).
void leSituacao(platform::Connection &c, RelatorioRetorno &r) {
    // MAX runs over every log row of the return, so one run with PROCESSADO 1 is enough to make
    // the maximum 1. With no log row the aggregate still returns one row, holding nulls, which the
    // null check turns into NaoProcessado.
    Query log(c, QStringLiteral("SELECT MAX(PROCESSADO), MAX(REJEITADOS) FROM ORBIS_FIN.LOG_RETORNO "
                                "WHERE SEQUENCIAL_RETORNO = :RETORNO"));
    log.ParamByName(QStringLiteral("RETORNO")).setAsFloat(r.retorno);
    log.Open();
    if (log.IsEmpty() || log.Fields(0).IsNull()) return;
    // A maximum other than 1 is undone only when rejections were counted: PROCESSADO 0 with
    // REJEITADOS 3 gives Desfeito and "desfeito com 3 erros", while REJEITADOS 0 leaves
    // NaoProcessado.
    if (log.Fields(0).AsInteger() != 1) {
        r.rejeitadasNoDesfeito = int(log.Fields(1).AsInteger());
        if (r.rejeitadasNoDesfeito > 0) r.situacao = RelatorioRetorno::Situacao::Desfeito;
        return;
    }
    r.situacao = RelatorioRetorno::Situacao::Processado;
    // The FROM and WHERE shared by the two queries below: only lines in situation 'O', joined to
    // the titles they name.
    const QString titulos = QStringLiteral("FROM ORBIS_FIN.ARQUIVO_RETORNO a JOIN ORBIS_FIN.TITULO_RECEBER t "
                                           "ON t.SEQUENCIAL_TITULO_RECEBER = a.SEQUENCIAL_TITULO_RECEBER "
                                           "WHERE a.SEQUENCIAL_RETORNO = :RETORNO AND a.SITUACAO = 'O'");
    Query quando(c, QStringLiteral("SELECT MIN(t.DATA_RETORNO_CARTEIRA) ") + titulos);
    quando.ParamByName(QStringLiteral("RETORNO")).setAsFloat(r.retorno);
    quando.Open();
    // With no such titles, or titles without a date, the state stays Processado with no time and
    // no user, and situacaoRetorno then says just "Processado.".
    if (quando.IsEmpty() || quando.Fields(0).IsNull()) return;
    r.processadoEm = quando.Fields(0).AsDateTime();
    // The user is read from the titles written at exactly the earliest time found above; MIN picks
    // one user when several share that time. The time is bound from the field's own value, so the
    // comparison is against the stored value as it was read.
    Query quem(c, QStringLiteral("SELECT MIN(t.USUARIO_RETORNO_CARTEIRA) ") + titulos +
                      QStringLiteral(" AND t.DATA_RETORNO_CARTEIRA = :QUANDO"));
    quem.ParamByName(QStringLiteral("RETORNO")).setAsFloat(r.retorno);
    quem.ParamByName(QStringLiteral("QUANDO")).setValue(quando.Fields(0).Value());
    quem.Open();
    if (!quem.IsEmpty()) r.processadoPor = quem.Fields(0).AsString().trimmed();
}

} // namespace

// Each running sum is rounded to cents after every addition, so binary float error never builds
// up: adding 0.10 and 0.20 stores 0.30. The occurrence sums cover every line of the return; the
// settled sums cover only the lines kept in liquidados.
TotaisRetorno totaisRetorno(const RelatorioRetorno &r) {
    TotaisRetorno t;
    for (const auto &o : r.ocorrencias) {
        t.linhas += o.linhas;
        t.pago = platform::RoundCents(t.pago + o.pago);
        t.despesa = platform::RoundCents(t.despesa + o.despesa);
    }
    for (const auto &l : r.liquidados) {
        ++t.liquidados;
        t.pagoLiquidados = platform::RoundCents(t.pagoLiquidados + l.pago);
        t.despesaLiquidados = platform::RoundCents(t.despesaLiquidados + l.despesa);
    }
    return t;
}

QString situacaoRetorno(const RelatorioRetorno &r) {
    switch (r.situacao) {
    case RelatorioRetorno::Situacao::Processado: {
        QString texto = QStringLiteral("Processado");
        // Minutes are the finest unit shown; a missing time or user is left out of the sentence,
        // not printed empty.
        if (r.processadoEm.isValid())
            texto += QStringLiteral(" em ") + r.processadoEm.toString(QStringLiteral("dd/MM/yyyy hh:mm"));
        if (!r.processadoPor.isEmpty()) texto += QStringLiteral(" por ") + r.processadoPor;
        return texto + u'.';
    }
    case RelatorioRetorno::Situacao::Desfeito:
        // "erro" is used only for exactly one rejection; zero and two or more take "erros".
        return QStringLiteral("Último processamento desfeito com %1 %2: nenhum título foi liquidado.")
            .arg(r.rejeitadasNoDesfeito)
            .arg(r.rejeitadasNoDesfeito == 1 ? QStringLiteral("erro") : QStringLiteral("erros"));
    case RelatorioRetorno::Situacao::NaoProcessado:
        // Falls through to the sentence after the switch, which is also what any value outside the
        // listed cases gets.
        break;
    }
    return QStringLiteral("Não processado.");
}

QString cabecalhoRetorno(const RelatorioRetorno &r) {
    // A code without a name prints alone: company 1 with an empty name gives "1", and with a name
    // it gives "1 " followed by the name.
    const auto nome = [](double codigo, const QString &nome) {
        return nome.isEmpty() ? QString::number(qint64(codigo))
                              : QString::number(qint64(codigo)) + u' ' + nome;
    };
    return QStringLiteral("Empresa %1 — banco %2, conta %3 — retorno %4")
        .arg(nome(r.empresa, r.nomeEmpresa), nome(r.banco, r.nomeBanco), r.conta)
        .arg(qint64(r.retorno));
}

// Opens its own connection for this read. Throws platform::Error when no return has this key. The
// LEFT JOINs keep the return's row even when its account, company or bank row is not there.
RelatorioRetorno leRelatorioRetorno(const QString &db, double retorno) {
    auto c = openDatabase(db);
    RelatorioRetorno r;
    r.retorno = retorno;
    {
        Query q(*c, QStringLiteral(
                        "SELECT r.CODIGO_EMPRESA, r.CODIGO_BANCO, r.NOME_ARQUIVO, r.DATA, cc.NUMERO_CONTA, "
                        "e.RAZAO_SOCIAL, b.NOME "
                        "FROM ORBIS_FIN.RETORNO r LEFT JOIN ORBIS_FIN.CONTA_CORRENTE cc "
                        "ON cc.SEQUENCIAL_CONTA_CORRENTE = r.SEQUENCIAL_CONTA_CORRENTE "
                        "LEFT JOIN ORBIS_FIS.EMPRESA e ON e.CODIGO_EMPRESA = r.CODIGO_EMPRESA "
                        "LEFT JOIN ORBIS_FIN.BANCO b ON b.CODIGO_BANCO = r.CODIGO_BANCO "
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
        r.nomeEmpresa = q.Fields(5).AsString().trimmed();
        r.nomeBanco = q.Fields(6).AsString().trimmed();
    }
    leSituacao(*c, r);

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
    // Maps an occurrence code to its index in ocorrencias, so each code gets exactly one entry, in
    // the order it first appears. The indexes stay valid only because the sort runs after the loop
    // ends.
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
        // Only 'O' lines count as processed, and among them only those flagged for a bank movement
        // become settled titles. Every other line is rejected when its situation is 'R' or its
        // REJEITADO flag is 1, and otherwise it is only counted in linhas and its occurrence.
        if (situacao == u"O") {
            ++r.processadas;
            if (q.FieldByName(QStringLiteral("EXECUTA_MOV_BANCARIO")).AsInteger() == 1)
                r.liquidados.push_back(
                    {linha, nosso, q.FieldByName(QStringLiteral("NUMERO_TITULO")).AsString(),
                     q.FieldByName(QStringLiteral("SEQUENCIAL_TITULO_RECEBER")).AsFloat(), pago, despesa,
                     q.FieldByName(QStringLiteral("DATA_CREDITO")).AsDateTime().date()});
        } else if (situacao == u"R" || q.FieldByName(QStringLiteral("REJEITADO")).AsInteger() == 1) {
            // A rejected line with no logged message gets an empty error text.
            r.rejeitadas.push_back({linha, nosso, erros.value(linha)});
        }
    }
    // Occurrences are listed by ascending code, whatever order the lines came in.
    std::sort(r.ocorrencias.begin(), r.ocorrencias.end(),
              [](const auto &a, const auto &b) { return a.codigo < b.codigo; });
    return r;
}

// Builds the report as fixed-width text lines, with a blank line between its three sections. Each
// section prints a "nenhum…" sentence when it is empty, and prints its total row only when it has
// rows.
QString relatorioRetornoTexto(const RelatorioRetorno &r) {
    QString t;
    const auto linha = [&t](const QString &text) { acrescentaLinha(t, text); };
    const TotaisRetorno totais = totaisRetorno(r);
    linha(titulo(r));
    linha(QStringLiteral("Situação: ") + situacaoRetorno(r));
    linha(QStringLiteral("Arquivo: %1  data: %2").arg(r.arquivo, data(r.data)));
    linha(QStringLiteral("Linhas: %1  processadas: %2  títulos liquidados: %3  linhas rejeitadas: %4")
              .arg(r.linhas)
              .arg(r.processadas)
              .arg(r.liquidados.size())
              .arg(r.rejeitadas.size()));
    linha(QString());
    linha(QStringLiteral("Linhas por ocorrência:"));
    if (r.ocorrencias.empty()) linha(QStringLiteral("  nenhuma linha"));
    // A negative width pads on the right, so the occurrence name is left-aligned in 44 characters;
    // the counts and amounts are right-aligned in 4, 14 and 10 characters, keeping the rows in
    // columns.
    const auto porOcorrencia = [&](const QString &nome, int linhas, double pago, double despesa) {
        linha(QStringLiteral("  %1 %2 linha(s)  valor pago %3  despesas %4")
                  .arg(nome, -44)
                  .arg(linhas, 4)
                  .arg(dinheiro(pago), 14)
                  .arg(dinheiro(despesa), 10));
    };
    for (const auto &o : r.ocorrencias)
        porOcorrencia(ocorrencia(o), o.linhas, o.pago, o.despesa);
    if (!r.ocorrencias.empty())
        porOcorrencia(QStringLiteral("total"), totais.linhas, totais.pago, totais.despesa);
    linha(QString());
    linha(QStringLiteral("Títulos liquidados:"));
    if (r.liquidados.empty()) linha(QStringLiteral("  nenhum título liquidado"));
    for (const auto &l : r.liquidados)
        linha(QStringLiteral("  linha %1  nosso número %2  título %3  valor pago %4  despesa %5  crédito %6")
                  .arg(l.linha, 5)
                  .arg(l.nossoNumero, -20)
                  .arg(qint64(l.titulo), 8)
                  .arg(dinheiro(l.pago), 14)
                  .arg(dinheiro(l.despesa), 10)
                  .arg(data(l.credito)));
    if (!r.liquidados.empty())
        linha(QStringLiteral("  total: %1 título(s)  valor pago %2  despesas %3")
                  .arg(totais.liquidados)
                  .arg(dinheiro(totais.pagoLiquidados), dinheiro(totais.despesaLiquidados)));
    linha(QString());
    linha(QStringLiteral("Linhas rejeitadas:"));
    if (r.rejeitadas.empty()) linha(QStringLiteral("  nenhuma linha rejeitada"));
    for (const auto &l : r.rejeitadas)
        linha(QStringLiteral("  linha %1  nosso número %2  %3")
                  .arg(l.linha, 5)
                  .arg(l.nossoNumero, -20)
                  .arg(l.erros));
    return t;
}

namespace {

// One section of the HTML report: a table with its total row in bold, or the sentence that says
// the section is empty.
struct SecaoHtml {
    // Heading printed above the table, or above the empty sentence.
    QString titulo;
    QStringList cabecalho;
    std::vector<QStringList> linhas;
    QStringList total; // empty: no total row
    // Indexes of the columns whose cells are right-aligned.
    QList<int> direita;
    // Sentence shown instead of the table when there are no rows.
    QString vazia;
};

// Every text is HTML-escaped, so names or error messages with markup characters print as they are.
// The cabecalho cells are not checked against the row widths; each row emits as many cells as it
// has.
QString secaoHtml(const SecaoHtml &s) {
    QString h = QStringLiteral("<h4>%1</h4>").arg(s.titulo.toHtmlEscaped());
    if (s.linhas.empty()) return h + QStringLiteral("<p><i>%1</i></p>").arg(s.vazia.toHtmlEscaped());
    const auto celulas = [&s](const QStringList &l, bool negrito) {
        QString tr = QStringLiteral("<tr>");
        for (int i = 0; i < l.size(); ++i)
            tr += QStringLiteral("<td%1>%2%3%4</td>")
                      .arg(s.direita.contains(i) ? QStringLiteral(" align=\"right\"") : QString(),
                           negrito ? QStringLiteral("<b>") : QString(), l[i].toHtmlEscaped(),
                           negrito ? QStringLiteral("</b>") : QString());
        return tr + QStringLiteral("</tr>");
    };
    // The title row in <thead>: it is repeated on every page the table runs into.
    h += QStringLiteral("<table border=\"1\" cellspacing=\"0\" cellpadding=\"2\" width=\"100%\"><thead><tr>");
    for (const QString &c : s.cabecalho)
        h += QStringLiteral("<th bgcolor=\"#d4d0c8\">%1</th>").arg(c.toHtmlEscaped());
    h += QStringLiteral("</tr></thead>");
    for (const QStringList &l : s.linhas)
        h += celulas(l, false);
    // The total row goes last and is bold in every cell.
    if (!s.total.isEmpty()) h += celulas(s.total, true);
    return h + QStringLiteral("</table>");
}

} // namespace

QString relatorioRetornoHtml(const RelatorioRetorno &r) {
    const TotaisRetorno totais = totaisRetorno(r);
    QString html = QStringLiteral("<html><body style=\"font-family: sans-serif; font-size: 8pt;\">");
    html += QStringLiteral("<h3>%1</h3>").arg(titulo(r).toHtmlEscaped());
    html += QStringLiteral("<p><b>%1</b></p>").arg(situacaoRetorno(r).toHtmlEscaped());
    html += QStringLiteral("<p>Arquivo: %1 — data: %2 — linhas: %3, processadas: %4</p>")
                .arg(r.arquivo.toHtmlEscaped(), data(r.data))
                .arg(r.linhas)
                .arg(r.processadas);

    // The total row is filled even when there are no occurrences, but secaoHtml returns the empty
    // sentence before it looks at rows or totals, so it never shows then.
    SecaoHtml ocorrencias{QStringLiteral("Linhas por ocorrência"),
                          {QStringLiteral("Ocorrência"), QStringLiteral("Linhas"),
                           QStringLiteral("Valor pago"), QStringLiteral("Despesas")},
                          {},
                          {QStringLiteral("Total"), QString::number(totais.linhas), dinheiro(totais.pago),
                           dinheiro(totais.despesa)},
                          {1, 2, 3},
                          QStringLiteral("nenhuma linha")};
    for (const auto &o : r.ocorrencias)
        ocorrencias.linhas.push_back(
            {ocorrencia(o), QString::number(o.linhas), dinheiro(o.pago), dinheiro(o.despesa)});
    html += secaoHtml(ocorrencias);

    // Columns 0, 2, 3 and 4 (line, title and the two amounts) are right-aligned; the nosso número
    // and the credit date stay left-aligned.
    SecaoHtml liquidados{QStringLiteral("Títulos liquidados"),
                         {QStringLiteral("Linha"), QStringLiteral("Nosso número"), QStringLiteral("Título"),
                          QStringLiteral("Valor pago"), QStringLiteral("Despesa"), QStringLiteral("Crédito")},
                         {},
                         {QStringLiteral("Total"), QStringLiteral("%1 título(s)").arg(totais.liquidados),
                          QString(), dinheiro(totais.pagoLiquidados), dinheiro(totais.despesaLiquidados),
                          QString()},
                         {0, 2, 3, 4},
                         QStringLiteral("nenhum título liquidado")};
    for (const auto &l : r.liquidados)
        liquidados.linhas.push_back({QString::number(l.linha), l.nossoNumero,
                                     QString::number(qint64(l.titulo)), dinheiro(l.pago), dinheiro(l.despesa),
                                     data(l.credito)});
    html += secaoHtml(liquidados);

    // Rejected lines have no total row, since their total is left empty.
    SecaoHtml rejeitadas{QStringLiteral("Linhas rejeitadas"),
                         {QStringLiteral("Linha"), QStringLiteral("Nosso número"), QStringLiteral("Erros")},
                         {},
                         {},
                         {0},
                         QStringLiteral("nenhuma linha rejeitada")};
    for (const auto &l : r.rejeitadas)
        rejeitadas.linhas.push_back({QString::number(l.linha), l.nossoNumero, l.erros});
    html += secaoHtml(rejeitadas);
    return html + QStringLiteral("</body></html>");
}

void gravaRelatorioPdf(const RelatorioRetorno &r, const QString &caminho) {
    // A4 with 12 mm margins on each side; the writer's width and height are the printable area
    // inside the margins, in its own device units.
    QPdfWriter pdf(caminho);
    pdf.setPageSize(QPageSize(QPageSize::A4));
    pdf.setPageMargins(QMarginsF(12, 12, 12, 12), QPageLayout::Millimeter);
    pdf.setTitle(titulo(r));
    QPainter p;
    if (!p.begin(&pdf)) throw platform::IOError(QStringLiteral("Não foi possível gravar %1").arg(caminho));
    QFont fonte(QStringLiteral("sans-serif"));
    fonte.setPointSizeF(7.5);
    p.setFont(fonte);
    // Measured against the PDF device, so the line height is in the same units as the page.
    const QFontMetrics medida(fonte, &pdf);
    // Every page: the company, the bank and account and the return above a rule; the page of
    // how many below one. The body flows in between.
    const int largura = pdf.width(), altura = pdf.height();
    // Two text lines are reserved at the top for the heading and its rule, and two at the bottom
    // for the footer.
    const int faixa = medida.height() * 2;
    QTextDocument doc;
    // Lays the document out with the PDF's resolution, so its font sizes and page breaks match
    // what is drawn. It is set before setHtml, which triggers the layout.
    doc.documentLayout()->setPaintDevice(&pdf);
    doc.setDefaultFont(fonte);
    doc.setHtml(relatorioRetornoHtml(r));
    const QSizeF corpo(largura, altura - 2 * faixa);
    // The layout pages to the body height, which gives the page count. Table headings placed in
    // thead repeat on each page the table crosses.
    doc.setPageSize(corpo);
    const int paginas = doc.pageCount();
    const QString cabecalho = cabecalhoRetorno(r);
    for (int i = 0; i < paginas; ++i) {
        if (i > 0) pdf.newPage();
        p.drawText(QRect(0, 0, largura, medida.height()), Qt::AlignLeft | Qt::AlignVCenter, cabecalho);
        p.drawLine(0, medida.height() + medida.height() / 2, largura, medida.height() + medida.height() / 2);
        p.save();
        // Shifts the page so that slice i of the document starts just under the heading band. With
        // a body 1000 units high, page 2 (i = 1) is translated by faixa − 1000, and its rectangle
        // from 1000 to 2000 lands at faixa to faixa + 1000.
        p.translate(0, faixa - i * corpo.height());
        doc.drawContents(&p, QRectF(0, i * corpo.height(), corpo.width(), corpo.height()));
        p.restore();
        // The footer text sits in the last line height of the page, with its rule half a line
        // above it: the file name on the left, "Página i de n" on the right.
        const int rodape = altura - medida.height();
        p.drawLine(0, rodape - medida.height() / 2, largura, rodape - medida.height() / 2);
        p.drawText(QRect(0, rodape, largura, medida.height()), Qt::AlignLeft | Qt::AlignVCenter, r.arquivo);
        p.drawText(QRect(0, rodape, largura, medida.height()), Qt::AlignRight | Qt::AlignVCenter,
                   QStringLiteral("Página %1 de %2").arg(i + 1).arg(paginas));
    }
    p.end();
    // A file missing or empty after the painter ends is reported as IOError, the same as a painter
    // that could not start.
    if (!QFileInfo(caminho).isFile() || QFileInfo(caminho).size() == 0)
        throw platform::IOError(QStringLiteral("Não foi possível gravar %1").arg(caminho));
}

// Writes the same three sections as the text report, one row per entry with a header row on each.
// The code, counts and line numbers go in as numbers, amounts through XlsWriter::amount and dates
// as dates, not as the formatted strings the text and HTML use.
void gravaRelatorioXls(const RelatorioRetorno &r, const QString &caminho) {
    using platform::XlsWriter;
    const TotaisRetorno totais = totaisRetorno(r);
    XlsWriter xls(QStringLiteral("Retorno"));
    xls.addHeader({titulo(r)});
    xls.addRow({situacaoRetorno(r)});
    xls.addRow({QStringLiteral("Arquivo"), r.arquivo, QStringLiteral("Data"), r.data});
    xls.addRow({});
    xls.addHeader({QStringLiteral("Ocorrência"), QStringLiteral("Descrição"), QStringLiteral("Linhas"),
                   QStringLiteral("Valor pago"), QStringLiteral("Despesas")});
    // The empty sentence goes in the first column of a row of its own, and the total row is added
    // only when there are rows.
    if (r.ocorrencias.empty()) xls.addRow({QStringLiteral("nenhuma linha")});
    for (const auto &o : r.ocorrencias)
        xls.addRow(
            {o.codigo, o.descricao, o.linhas, XlsWriter::amount(o.pago), XlsWriter::amount(o.despesa)});
    if (!r.ocorrencias.empty())
        xls.addRow({QStringLiteral("Total"), QString(), totais.linhas, XlsWriter::amount(totais.pago),
                    XlsWriter::amount(totais.despesa)});
    xls.addRow({});
    xls.addHeader({QStringLiteral("Linha"), QStringLiteral("Nosso número"), QStringLiteral("Título"),
                   QStringLiteral("Valor pago"), QStringLiteral("Despesa"), QStringLiteral("Crédito")});
    if (r.liquidados.empty()) xls.addRow({QStringLiteral("nenhum título liquidado")});
    for (const auto &l : r.liquidados)
        xls.addRow({l.linha, l.nossoNumero, l.titulo, XlsWriter::amount(l.pago), XlsWriter::amount(l.despesa),
                    l.credito});
    if (!r.liquidados.empty())
        xls.addRow({QStringLiteral("Total"), QStringLiteral("%1 título(s)").arg(totais.liquidados), QString(),
                    XlsWriter::amount(totais.pagoLiquidados), XlsWriter::amount(totais.despesaLiquidados)});
    xls.addRow({});
    xls.addHeader({QStringLiteral("Linha"), QStringLiteral("Nosso número"), QStringLiteral("Erros")});
    if (r.rejeitadas.empty()) xls.addRow({QStringLiteral("nenhuma linha rejeitada")});
    for (const auto &l : r.rejeitadas)
        xls.addRow({l.linha, l.nossoNumero, l.erros});
    xls.save(caminho);
}

} // namespace host
