#pragma once
// A workbook in the classic Excel 97-2003 format (.xls): one worksheet of rows, written as a BIFF8
// workbook stream inside an OLE2 compound document. It is what spreadsheet users of the ERP open
// without conversion; every spreadsheet program still reads it.
//
// Cell values by type: text as shared strings (any Unicode text), numbers as numbers, dates and
// date-times as numbers shown "dd/mm/yyyy" ("dd/mm/yyyy hh:mm:ss" when the time is not midnight),
// Booleans as logical values, amounts (`amount()`) as numbers shown "#,##0.00"; Null, empty text,
// NaN and invalid dates leave the cell empty.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <vector>

namespace platform {

class XlsWriter {
public:
    // The format's own limits.
    static constexpr int MaxRows = 65536;
    static constexpr int MaxColumns = 256;
    static constexpr int MaxTextLength = 32767;

    explicit XlsWriter(const QString &sheetName = QStringLiteral("Plan1"));

    // A cell value that is an amount of money: a number shown with thousands and two decimals.
    struct Amount {
        double value = 0;
    };
    static QVariant amount(double value) { return QVariant::fromValue(Amount{value}); }

    // A row of captions, in bold.
    void addHeader(const QStringList &captions);
    void addRow(const QVariantList &values);
    int rowCount() const { return int(rows_.size()); }

    // The BIFF8 workbook stream alone. Raises when the rows exceed the format's limits.
    QByteArray workbookStream() const;
    // The complete .xls file: the workbook stream inside a compound document.
    QByteArray document() const;
    // Writes document() to the path; raises IOError when the file cannot be written.
    void save(const QString &path) const;

    // The workbook stream stored as "Workbook" in a compound document (version 3, 512-byte
    // sectors; a stream under 4096 bytes is padded to 4096 so it never needs the mini stream).
    static QByteArray compoundDocument(const QByteArray &stream, const QString &streamName);

private:
    struct Row {
        QVariantList values;
        bool header = false;
    };
    QString sheetName_;
    std::vector<Row> rows_;
};

} // namespace platform
