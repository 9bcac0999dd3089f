/*
 * Prints a grid as a report: relatorioHtml builds an HTML table from the grid's visible listed
 * columns and the rows the grid shows, with cell texts formatted as in the grid and a record count
 * at the end. imprimeGrade lays that markup out in a QTextDocument and prints it on the given
 * printer.
 */
#include "widgets/Printing.h"

#include "platform/DataSet.h"
#include "platform/Values.h"
#include "widgets/GridView.h"

#include <QDateTime>
#include <QPrinter>
#include <QTextDocument>

namespace widgets {

// Header cells come only from grid.Columns, so a grid without a column list prints a table with no
// columns. Titles and cell texts are HTML-escaped.
QString relatorioHtml(const platform::Grid &grid, const QString &title) {
    platform::DataSet *data = grid.DataSource;
    const bool active = data && data->Active();
    QString html = QStringLiteral("<html><body style=\"font-family: sans-serif; font-size: 8pt;\">");
    html += QStringLiteral("<h3>%1</h3>").arg(title.toHtmlEscaped());
    html += QStringLiteral("<p>Emitido em %1</p>")
                .arg(platform::DateTimeToStr(QDateTime::currentDateTime()).toHtmlEscaped());
    html += QStringLiteral("<table border=\"1\" cellspacing=\"0\" cellpadding=\"2\" width=\"100%\"><tr>");
    std::vector<platform::Field *> fields;
    for (const platform::GridColumn &c : grid.Columns) {
        if (!c.visible) continue;
        html += QStringLiteral("<th bgcolor=\"#d4d0c8\">%1</th>").arg(c.caption.toHtmlEscaped());
        // fields runs parallel to the printed columns; a null entry, from a closed dataset or a
        // missing field, prints an empty cell.
        fields.push_back(active ? data->FindField(c.field) : nullptr);
    }
    html += QStringLiteral("</tr>");
    // Rows come from RowsShown, in the order the grid shows them; a closed dataset prints no rows
    // and a count of 0.
    const std::vector<int> rows = active ? grid.RowsShown() : std::vector<int>();
    for (int row : rows) {
        html += QStringLiteral("<tr>");
        for (platform::Field *f : fields) {
            // cellText gives the same text as the grid's cells, so amounts and dates print as the
            // screen shows them.
            const QString text = f ? cellText(*f, data->valueAt(row, f->Index())) : QString();
            const bool number = f && (f->DataType() == platform::FieldType::Float ||
                                      f->DataType() == platform::FieldType::Integer);
            html += QStringLiteral("<td%1>%2</td>")
                        .arg(number ? QStringLiteral(" align=\"right\"") : QString(), text.toHtmlEscaped());
        }
        html += QStringLiteral("</tr>");
    }
    html += QStringLiteral("</table><p>%1 registro(s)</p></body></html>").arg(rows.size());
    return html;
}

void imprimeGrade(const platform::Grid &grid, const QString &title, QPrinter &printer) {
    QTextDocument doc;
    doc.setHtml(relatorioHtml(grid, title));
    // QTextDocument splits the report into pages to fit the printer.
    doc.print(&printer);
}

} // namespace widgets
