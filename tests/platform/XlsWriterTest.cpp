// The .xls writer, checked by reading its files back with an independent reader (python's xlrd)
// and by walking the shared-string records' own index.

#include "platform/XlsWriter.h"
#include "platform/Errors.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace platform;

namespace {

// A python interpreter that has xlrd (the distribution's package lives beside the system python,
// which is not always the first python3 on the path); empty when none has it.
QString pythonWithXlrd() {
    static const QString found = [] {
        for (const QString &candidate : {QStringLiteral("python3"), QStringLiteral("/usr/bin/python3")}) {
            QProcess p;
            p.start(candidate, {QStringLiteral("-c"), QStringLiteral("import xlrd")});
            if (p.waitForFinished(30000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0)
                return candidate;
        }
        return QString();
    }();
    return found;
}

struct ScriptResult {
    QByteArray out, err;
    int exitCode = -1;
};

ScriptResult runPython(const QString &script, const QStringList &args) {
    QProcess p;
    p.start(pythonWithXlrd(), QStringList{QStringLiteral("-c"), script} + args);
    ScriptResult r;
    if (!p.waitForFinished(120000)) return r;
    r.out = p.readAllStandardOutput();
    r.err = p.readAllStandardError();
    r.exitCode = p.exitCode();
    return r;
}

// Every non-empty cell of the first sheet as [row, column, type, value, bold]; dates as text.
const char *const readCells = R"(
import sys, json, xlrd
book = xlrd.open_workbook(sys.argv[1], formatting_info=True, logfile=sys.stderr)
sheet = book.sheet_by_index(0)
cells = []
for r in range(sheet.nrows):
    for c in range(sheet.ncols):
        t = sheet.cell_type(r, c)
        if t in (xlrd.XL_CELL_EMPTY, xlrd.XL_CELL_BLANK):
            continue
        v = sheet.cell_value(r, c)
        if t == xlrd.XL_CELL_DATE:
            v = "%04d-%02d-%02d %02d:%02d:%02d" % xlrd.xldate_as_tuple(v, book.datemode)
        bold = book.font_list[book.xf_list[sheet.cell_xf_index(r, c)].font_index].weight >= 700
        cells.append([r, c, t, v, bold])
print(json.dumps({"sheet": sheet.name, "nrows": sheet.nrows, "ncols": sheet.ncols, "cells": cells}))
)";

enum CellType { Text = 1, Number = 2, Date = 3, Boolean = 4 };

struct Expected {
    int row, col;
    CellType type;
    QVariant value; // text, number, or a date as "yyyy-MM-dd hh:mm:ss"
    bool bold = false;
};

// BIFF records of a workbook stream: type, offset of the record header, data.
struct Record {
    quint16 type;
    int at;
    QByteArray data;
};

quint16 u16(const QByteArray &b, int at) {
    return quint16(quint8(b[at]) | quint8(b[at + 1]) << 8);
}
quint32 u32(const QByteArray &b, int at) {
    return u16(b, at) | quint32(u16(b, at + 2)) << 16;
}

std::vector<Record> records(const QByteArray &stream) {
    std::vector<Record> out;
    for (int at = 0; at + 4 <= stream.size();) {
        const int size = u16(stream, at + 2);
        out.push_back({u16(stream, at), at, stream.mid(at + 4, size)});
        at += 4 + size;
    }
    return out;
}

// Checks the shared strings as the format wants them split: no record over 8224 bytes, a string's
// header always with its first character, each CONTINUE starting with the width of the characters
// it carries; and the index of the strings (EXTSST) pointing at the start of every n-th string,
// each entry's offset within its record leading back to that record's header.
void checkSharedStringRecords(const QByteArray &stream, int continues) {
    const std::vector<Record> recs = records(stream);
    struct Start {
        int at, recordAt;
    };
    std::vector<Start> starts;
    size_t r0 = 0;
    while (r0 < recs.size() && recs[r0].type != 0x00FC)
        ++r0;
    ASSERT_LT(r0, recs.size());
    const int unique = int(u32(recs[r0].data, 4));
    size_t rec = r0;
    int pos = 8;
    for (int k = 0; k < unique; ++k) {
        if (pos == recs[rec].data.size()) ++rec, pos = 0;
        ASSERT_TRUE(rec == r0 || recs[rec].type == 0x003C);
        ASSERT_LE(pos + 3, recs[rec].data.size()) << "header of string " << k << " split";
        starts.push_back({recs[rec].at + 4 + pos, recs[rec].at});
        int remaining = u16(recs[rec].data, pos);
        bool wide = recs[rec].data[pos + 2] & 1;
        pos += 3;
        if (remaining > 0) {
            ASSERT_LT(pos, recs[rec].data.size()) << "string " << k << " split after its header";
        }
        while (remaining > 0) {
            if (pos == recs[rec].data.size()) {
                ++rec;
                ASSERT_EQ(recs[rec].type, 0x003C);
                wide = recs[rec].data[0] & 1;
                pos = 1;
            }
            const int n = std::min(remaining, int(recs[rec].data.size() - pos) / (wide ? 2 : 1));
            ASSERT_GT(n, 0);
            pos += n * (wide ? 2 : 1);
            remaining -= n;
        }
    }
    EXPECT_GE(int(rec - r0), continues) << "CONTINUE records";
    ASSERT_LT(rec + 1, recs.size());
    ASSERT_EQ(recs[rec + 1].type, 0x00FF);
    const QByteArray &ext = recs[rec + 1].data;
    const int perSet = u16(ext, 0);
    EXPECT_EQ(perSet, std::max(unique / 128 + 1, 8));
    ASSERT_EQ(int(ext.size() - 2) / 8, (unique + perSet - 1) / perSet);
    for (int k = 0; k * perSet < unique; ++k) {
        const Start &s = starts[size_t(k * perSet)];
        EXPECT_EQ(int(u32(ext, 2 + 8 * k)), s.at) << "set " << k;
        EXPECT_EQ(int(u16(ext, 6 + 8 * k)), s.at - s.recordAt) << "set " << k;
    }
    for (const Record &record : recs)
        EXPECT_LE(record.data.size(), 8224);
}

} // namespace

TEST(XlsWriter, anIndependentReaderSeesEveryCellWithItsTypeAndText) {
    if (pythonWithXlrd().isEmpty()) GTEST_SKIP() << "python3 with xlrd not available";

    XlsWriter writer(QStringLiteral("Títulos"));
    std::vector<Expected> expected;
    writer.addHeader({QStringLiteral("Sacado"), QStringLiteral("Valor"), QStringLiteral("Vencimento"),
                      QStringLiteral("Ação €"), QString(), QStringLiteral("Pago")});
    for (int c : {0, 1, 2, 3, 5})
        expected.push_back(
            {0, c, Text,
             QStringList{QStringLiteral("Sacado"), QStringLiteral("Valor"), QStringLiteral("Vencimento"),
                         QStringLiteral("Ação €"), QString(), QStringLiteral("Pago")}[c],
             true});
    writer.addRow({QStringLiteral("José da Silva"), 1234.56, QDate(2024, 2, 29), QStringLiteral("Ação"),
                   QVariant(), true});
    expected.push_back({1, 0, Text, QStringLiteral("José da Silva")});
    expected.push_back({1, 1, Number, 1234.56});
    expected.push_back({1, 2, Date, QStringLiteral("2024-02-29 00:00:00")});
    expected.push_back({1, 3, Text, QStringLiteral("Ação")});
    expected.push_back({1, 5, Boolean, 1});
    writer.addRow({QString(), -0.5, QDateTime(QDate(2023, 12, 31), QTime(23, 59, 58)),
                   QStringLiteral("€ 10,00"), QStringLiteral(""), false});
    expected.push_back({2, 1, Number, -0.5});
    expected.push_back({2, 2, Date, QStringLiteral("2023-12-31 23:59:58")});
    expected.push_back({2, 3, Text, QStringLiteral("€ 10,00")});
    expected.push_back({2, 5, Boolean, 0});
    writer.addRow({qint64(1) << 40, 7, QDate(), QStringLiteral("Ação"), std::nan(""), QDate(1899, 1, 1)});
    expected.push_back({3, 0, Number, double(qint64(1) << 40)});
    expected.push_back({3, 1, Number, 7.0});
    expected.push_back({3, 3, Text, QStringLiteral("Ação")});       // the same shared string again
    expected.push_back({3, 5, Text, QStringLiteral("01/01/1899")}); // no serial number before 1900
    // Long texts spanning several records, one of one-byte and one of two-byte characters, then
    // enough strings of varying length and width that records end at every kind of boundary.
    const QString longLatin = QStringLiteral("çãõ-").repeated(5000);
    const QString longWide = QStringLiteral("€ção–").repeated(4000);
    writer.addRow({longLatin, longWide});
    expected.push_back({4, 0, Text, longLatin});
    expected.push_back({4, 1, Text, longWide});
    for (int i = 0; i < 3000; ++i) {
        const QString text =
            QStringLiteral("Título %1 ").arg(i) + QString(i % 41, i % 3 ? QChar(u'ã') : QChar(u'€'));
        writer.addRow({text});
        expected.push_back({5 + i, 0, Text, text});
    }

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("titulos.xls"));
    writer.save(path);
    const ScriptResult r = runPython(QString::fromUtf8(readCells), {path});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_TRUE(r.err.isEmpty()) << r.err.toStdString();
    const QJsonObject sheet = QJsonDocument::fromJson(r.out).object();
    EXPECT_EQ(sheet[QStringLiteral("sheet")].toString(), QStringLiteral("Títulos"));
    EXPECT_EQ(sheet[QStringLiteral("nrows")].toInt(), 3005);
    EXPECT_EQ(sheet[QStringLiteral("ncols")].toInt(), 6);
    const QJsonArray cells = sheet[QStringLiteral("cells")].toArray();
    ASSERT_EQ(cells.size(), qsizetype(expected.size()));
    for (size_t i = 0; i < expected.size(); ++i) {
        const Expected &e = expected[i];
        const QJsonArray c = cells[qsizetype(i)].toArray();
        SCOPED_TRACE(testing::Message() << "cell " << e.row << "," << e.col);
        EXPECT_EQ(c[0].toInt(), e.row);
        EXPECT_EQ(c[1].toInt(), e.col);
        EXPECT_EQ(c[2].toInt(), int(e.type));
        if (e.type == Text || e.type == Date)
            EXPECT_EQ(c[3].toString(), e.value.toString());
        else
            EXPECT_EQ(c[3].toDouble(), e.value.toDouble());
        EXPECT_EQ(c[4].toBool(), e.bold);
    }

    checkSharedStringRecords(writer.workbookStream(), 3);
}

TEST(XlsWriter, theCompoundDocumentHoldsStreamsOfAnySizeIntact) {
    if (pythonWithXlrd().isEmpty()) GTEST_SKIP() << "python3 with xlrd not available";
    const char *const readStream = R"(
import sys, hashlib, xlrd.compdoc
doc = xlrd.compdoc.CompDoc(open(sys.argv[1], 'rb').read(), logfile=sys.stderr)
s = doc.get_named_stream('Workbook')
print(len(s), hashlib.sha1(s).hexdigest())
)";
    QTemporaryDir dir;
    // Small streams are padded to the size that keeps them out of the mini stream; past about
    // 7 MB the sector table no longer fits the header's list and needs extra list sectors
    // (two of them past about 15 MB).
    for (int size : {100, 4096, 5000, 9 << 20, 16 << 20}) {
        SCOPED_TRACE(size);
        QByteArray stream(size, Qt::Uninitialized);
        quint32 seed = quint32(size);
        for (char &c : stream)
            c = char((seed = seed * 1103515245u + 12345u) >> 24);
        const QString path = dir.filePath(QStringLiteral("%1.xls").arg(size));
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(XlsWriter::compoundDocument(stream, QStringLiteral("Workbook")));
        f.close();
        QByteArray padded = stream;
        if (padded.size() < 4096) padded.append(4096 - padded.size(), '\0');
        const ScriptResult r = runPython(QString::fromUtf8(readStream), {path});
        ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
        EXPECT_TRUE(r.err.isEmpty()) << r.err.toStdString();
        EXPECT_EQ(r.out.trimmed(), QByteArray::number(padded.size()) + ' ' +
                                       QCryptographicHash::hash(padded, QCryptographicHash::Sha1).toHex());
    }
}

TEST(XlsWriter, aSharedStringNeverStartsAtTheVeryEndOfARecord) {
    // The first string fills the first record up to leave room for the next string's header only
    // (or for the header and half a two-byte character, or not even for the header).
    const struct {
        int fill;
        QString next;
    } cases[] = {
        {8210, QStringLiteral("b")},
        {8210, QStringLiteral("€")},
        {8209, QStringLiteral("€")},
        {8211, QStringLiteral("b")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.fill << " " << c.next.toStdString());
        XlsWriter writer;
        writer.addRow({QString(c.fill, u'a'), c.next});
        checkSharedStringRecords(writer.workbookStream(), 1);
    }
}

TEST(XlsWriter, rowsOrColumnsBeyondTheFormatsLimitsAreRefused) {
    XlsWriter tooManyRows;
    for (int i = 0; i <= XlsWriter::MaxRows; ++i)
        tooManyRows.addRow({});
    EXPECT_THROW(tooManyRows.workbookStream(), Error);
    XlsWriter tooManyColumns;
    tooManyColumns.addRow(QVariantList(XlsWriter::MaxColumns + 1, 1));
    EXPECT_THROW(tooManyColumns.workbookStream(), Error);
    XlsWriter atTheLimits;
    for (int i = 0; i < XlsWriter::MaxRows - 1; ++i)
        atTheLimits.addRow({});
    atTheLimits.addRow(QVariantList(XlsWriter::MaxColumns, 1));
    EXPECT_NO_THROW(atTheLimits.workbookStream());
}
