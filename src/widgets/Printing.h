#pragma once
// "Imprime": a grid as a conference report — the title, when it was printed, the grid's visible
// columns with their captions and every row as the grid shows it — to a printer or a PDF file.

#include "platform/Components.h"

#include <QString>

class QPrinter;

namespace widgets {

// The report as HTML (what the printer receives), the values written as the grid writes them.
QString relatorioHtml(const platform::Grid &grid, const QString &title);
void imprimeGrade(const platform::Grid &grid, const QString &title, QPrinter &printer);

} // namespace widgets
