#include "platform/XlsWriter.h"

#include "platform/Errors.h"
#include "platform/Values.h"

#include <QDateTime>
#include <QFile>
#include <QHash>
#include <QSaveFile>
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

namespace platform {

namespace {

// Little-endian byte building.
class Bytes {
public:
    Bytes &u8(quint8 v) {
        data.append(char(v));
        return *this;
    }
    Bytes &u16(quint16 v) { return u8(quint8(v)).u8(quint8(v >> 8)); }
    Bytes &u32(quint32 v) { return u16(quint16(v)).u16(quint16(v >> 16)); }
    Bytes &f64(double v) {
        const quint64 bits = std::bit_cast<quint64>(v);
        return u32(quint32(bits)).u32(quint32(bits >> 32));
    }
    Bytes &zeros(int count) {
        data.append(count, '\0');
        return *this;
    }
    Bytes &raw(const QByteArray &bytes) {
        data.append(bytes);
        return *this;
    }
    int size() const { return int(data.size()); }
    QByteArray data;
};

// Record types.
enum : quint16 {
    rtEOF = 0x000A,
    rtDate1904 = 0x0022,
    rtFont = 0x0031,
    rtWindow1 = 0x003D,
    rtContinue = 0x003C,
    rtCodePage = 0x0042,
    rtColInfo = 0x007D,
    rtBoundSheet = 0x0085,
    rtXF = 0x00E0,
    rtSST = 0x00FC,
    rtLabelSst = 0x00FD,
    rtExtSST = 0x00FF,
    rtDimensions = 0x0200,
    rtNumber = 0x0203,
    rtBoolErr = 0x0205,
    rtWindow2 = 0x023E,
    rtStyle = 0x0293,
    rtFormat = 0x041E,
    rtBOF = 0x0809,
};

constexpr int MaxRecordData = 8224;

// The cell formats this writer uses, as indices of XF records: 0-15 are the style XFs every
// workbook starts with (15 being the default cell format), then the writer's own.
enum : quint16 { xfGeneral = 15, xfDate = 16, xfDateTime = 17, xfHeader = 18, xfAmount = 19 };
constexpr quint16 FormatAmount = 4; // built in: "#,##0.00"
constexpr quint16 FormatDate = 164; // first number format id free for a workbook's own
constexpr quint16 FormatDateTime = 165;
constexpr quint16 FontBold = 5; // font index 4 does not exist in the format: the fifth font is 5

class Stream {
public:
    void record(quint16 type, const QByteArray &data) {
        Q_ASSERT(data.size() <= MaxRecordData);
        out.u16(type).u16(quint16(data.size())).raw(data);
    }
    void record(quint16 type, const Bytes &data) { record(type, data.data); }
    int size() const { return out.size(); }
    Bytes out;
};

bool needsTwoBytes(const QString &text) {
    return std::any_of(text.begin(), text.end(), [](QChar c) { return c.unicode() > 0xFF; });
}

void appendChars(Bytes &b, const QString &text, int from, int count, bool wide) {
    for (int i = from; i < from + count; ++i) {
        if (wide)
            b.u16(text[i].unicode());
        else
            b.u8(quint8(text[i].unicode()));
    }
}

// A string with a one-byte length (font and sheet names).
void shortString(Bytes &b, const QString &text) {
    const bool wide = needsTwoBytes(text);
    b.u8(quint8(text.size())).u8(wide ? 1 : 0);
    appendChars(b, text, 0, int(text.size()), wide);
}

// A string with a two-byte length (number formats).
void longString(Bytes &b, const QString &text) {
    const bool wide = needsTwoBytes(text);
    b.u16(quint16(text.size())).u8(wide ? 1 : 0);
    appendChars(b, text, 0, int(text.size()), wide);
}

void bof(Stream &s, quint16 kind) {
    Bytes b;
    b.u16(0x0600).u16(kind).u16(0x0DBB).u16(0x07CC).u32(0).u32(0x06);
    s.record(rtBOF, b);
}

void font(Stream &s, bool bold) {
    Bytes b;
    b.u16(200)       // height: 10 points in twips
        .u16(0)      // no italic, strike-out, outline or shadow
        .u16(0x7FFF) // the window text colour
        .u16(bold ? 700 : 400)
        .u16(0) // neither superscript nor subscript
        .u8(0)  // no underline
        .u8(2)  // family: swiss
        .u8(0)  // character set: ANSI
        .u8(0); // reserved
    shortString(b, QStringLiteral("Arial"));
    s.record(rtFont, b);
}

void numberFormat(Stream &s, quint16 id, const QString &code) {
    Bytes b;
    b.u16(id);
    longString(b, code);
    s.record(rtFormat, b);
}

// An XF: style XFs carry no parent and mark every attribute group as not set; cell XFs inherit
// from the Normal style and mark the groups they set themselves.
void xf(Stream &s, bool style, quint16 fontIndex, quint16 format, quint8 attributesSet) {
    Bytes b;
    b.u16(fontIndex).u16(format);
    b.u16(style ? 0xFFF5 : 0x0001); // locked; a style with no parent, or a cell of style 0
    b.u8(0x20);                     // general horizontal, bottom vertical alignment
    b.u8(0);                        // no rotation
    b.u8(0);                        // no indent, no shrink, context reading order
    b.u8(attributesSet);
    b.u32(0);      // no borders
    b.u32(0);      // border colours, no diagonal, no fill pattern
    b.u16(0x20C0); // pattern colours: the system's window text and window background
    s.record(rtXF, b);
}

// The shared strings, in SST and CONTINUE records of at most 8224 bytes of data. A string's
// header and first character always share a record; a string split over records continues with
// one byte telling the width of its characters. Also the EXTSST index over the strings.
void sharedStrings(Stream &s, const QStringList &strings, quint32 references) {
    const int unique = int(strings.size());
    const int perBucket = std::max(unique / 128 + 1, 8);
    Bytes ext;
    ext.u16(quint16(perBucket));

    Bytes rec;
    quint16 type = rtSST;
    int recordStart = s.size();
    rec.u32(references).u32(quint32(unique));
    const auto flush = [&] {
        s.record(type, rec);
        rec = Bytes();
        type = rtContinue;
        recordStart = s.size();
    };
    for (int i = 0; i < unique; ++i) {
        const QString &text = strings[i];
        const bool wide = needsTwoBytes(text);
        const int charSize = wide ? 2 : 1;
        if (rec.size() + 3 + charSize > MaxRecordData) flush();
        if (i % perBucket == 0) {
            const int offsetInRecord = 4 + rec.size();
            ext.u32(quint32(recordStart + offsetInRecord)).u16(quint16(offsetInRecord)).u16(0);
        }
        rec.u16(quint16(text.size())).u8(wide ? 1 : 0);
        int done = 0;
        for (;;) {
            const int count = std::min((MaxRecordData - rec.size()) / charSize, int(text.size()) - done);
            appendChars(rec, text, done, count, wide);
            done += count;
            if (done == text.size()) break;
            flush();
            rec.u8(wide ? 1 : 0);
        }
    }
    s.record(type, rec);
    s.record(rtExtSST, ext);
}

// A date as the spreadsheet's serial number (days since 30/12/1899, the time as a fraction).
// Dates before March 1900 have no faithful serial number there; they go as text.
bool serialDate(const QDateTime &value, double &serial) {
    static const QDate origin(1899, 12, 30);
    if (!value.isValid() || value.date() < QDate(1900, 3, 1)) return false;
    serial = double(origin.daysTo(value.date())) + value.time().msecsSinceStartOfDay() / 86400000.0;
    return true;
}

struct Cell {
    enum Kind { Empty, Text, Number, Boolean } kind = Empty;
    QString text;
    double number = 0;
    quint32 sst = 0; // index of the text among the shared strings
    quint16 xf = xfGeneral;
    int width = 0; // characters shown, for the column width
};

Cell cellOf(const QVariant &value, bool header) {
    Cell c;
    if (!value.isValid() || value.isNull()) return c;
    if (value.metaType() == QMetaType::fromType<XlsWriter::Amount>()) {
        c.number = value.value<XlsWriter::Amount>().value;
        if (!std::isfinite(c.number)) return c;
        c.kind = Cell::Number;
        c.xf = xfAmount;
        c.width = int(QString::number(c.number, 'f', 2).size()) + int(std::abs(c.number) >= 1000) * 2;
        return c;
    }
    if (VarIsNumber(value)) {
        c.number = value.toDouble();
        if (!std::isfinite(c.number)) return c;
        c.kind = Cell::Number;
        c.width = int(QString::number(c.number, 'g', 15).size());
        return c;
    }
    QDateTime stamp;
    switch (value.typeId()) {
    case QMetaType::Bool:
        c.kind = Cell::Boolean;
        c.number = value.toBool() ? 1 : 0;
        c.width = 10;
        return c;
    case QMetaType::QDate:
        stamp = QDateTime(value.toDate(), QTime(0, 0));
        break;
    case QMetaType::QDateTime:
        stamp = value.toDateTime();
        break;
    default:
        c.text = value.toString().left(XlsWriter::MaxTextLength);
        if (c.text.isEmpty()) return c;
        c.kind = Cell::Text;
        c.width = int(c.text.size());
        if (header) c.xf = xfHeader;
        return c;
    }
    if (!stamp.isValid()) return c;
    const bool withTime = stamp.time() != QTime(0, 0);
    if (!serialDate(stamp, c.number)) {
        c.kind = Cell::Text;
        c.text =
            stamp.toString(withTime ? QStringLiteral("dd/MM/yyyy hh:mm:ss") : QStringLiteral("dd/MM/yyyy"));
    } else {
        c.kind = Cell::Number;
        c.xf = withTime ? xfDateTime : xfDate;
    }
    c.width = withTime ? 19 : 10;
    return c;
}

} // namespace

XlsWriter::XlsWriter(const QString &sheetName) : sheetName_(sheetName) {
    static const QString forbidden = QStringLiteral("[]:*?/\\");
    for (QChar &c : sheetName_)
        if (forbidden.contains(c)) c = u'_';
    sheetName_ = sheetName_.left(31);
    if (sheetName_.isEmpty()) sheetName_ = QStringLiteral("Plan1");
}

void XlsWriter::addHeader(const QStringList &captions) {
    rows_.push_back({QVariantList(captions.begin(), captions.end()), true});
}

void XlsWriter::addRow(const QVariantList &values) {
    rows_.push_back({values, false});
}

QByteArray XlsWriter::workbookStream() const {
    if (rows_.size() > size_t(MaxRows))
        throw Error(QStringLiteral("A planilha excede o limite de %1 linhas do formato .xls.").arg(MaxRows));

    // The cells, the shared strings in order of first use, and the column widths.
    std::vector<std::vector<Cell>> cells;
    cells.reserve(rows_.size());
    QStringList strings;
    QHash<QString, quint32> stringIndex;
    quint32 references = 0;
    int columns = 0;
    std::vector<int> widths;
    for (const Row &row : rows_) {
        if (row.values.size() > MaxColumns)
            throw Error(
                QStringLiteral("A planilha excede o limite de %1 colunas do formato .xls.").arg(MaxColumns));
        std::vector<Cell> line;
        line.reserve(row.values.size());
        for (const QVariant &value : row.values) {
            Cell c = cellOf(value, row.header);
            if (c.kind == Cell::Text) {
                auto it = stringIndex.find(c.text);
                if (it == stringIndex.end()) {
                    it = stringIndex.insert(c.text, quint32(strings.size()));
                    strings << c.text;
                }
                c.sst = it.value();
                ++references;
            }
            line.push_back(std::move(c));
        }
        columns = std::max(columns, int(line.size()));
        widths.resize(size_t(columns), 0);
        for (size_t i = 0; i < line.size(); ++i)
            widths[i] = std::max(widths[i], line[i].width);
        cells.push_back(std::move(line));
    }

    Stream s;
    // Workbook globals.
    bof(s, 0x0005);
    s.record(rtCodePage, Bytes().u16(1200)); // strings are Unicode
    s.record(rtWindow1,
             Bytes().u16(0).u16(0).u16(0x3000).u16(0x2000).u16(0x0038).u16(0).u16(0).u16(1).u16(600));
    s.record(rtDate1904, Bytes().u16(0)); // serial dates count from 1900
    for (int i = 0; i < 4; ++i)
        font(s, false);
    font(s, true);
    numberFormat(s, FormatDate, QStringLiteral("dd/mm/yyyy"));
    numberFormat(s, FormatDateTime, QStringLiteral("dd/mm/yyyy hh:mm:ss"));
    xf(s, true, 0, 0, 0x00);
    for (int i = 1; i < 15; ++i)
        xf(s, true, 0, 0, 0xF4);
    xf(s, false, 0, 0, 0x00);
    xf(s, false, 0, FormatDate, 0x04);                     // number format set
    xf(s, false, 0, FormatDateTime, 0x04);                 // number format set
    xf(s, false, FontBold, 0, 0x08);                       // font set
    xf(s, false, 0, FormatAmount, 0x04);                   // number format set
    s.record(rtStyle, Bytes().u16(0x8000).u8(0).u8(0xFF)); // built-in "Normal" on XF 0
    const int boundSheetAt = s.size();
    {
        Bytes b;
        b.u32(0).u8(0).u8(0); // sheet position filled in below; visible worksheet
        shortString(b, sheetName_);
        s.record(rtBoundSheet, b);
    }
    sharedStrings(s, strings, references);
    s.record(rtEOF, QByteArray());

    // The worksheet.
    const quint32 sheetAt = quint32(s.size());
    bof(s, 0x0010);
    for (int col = 0; col < columns; ++col) {
        const int chars = std::clamp(widths[size_t(col)] + 2, 8, 255);
        s.record(rtColInfo, Bytes()
                                .u16(quint16(col))
                                .u16(quint16(col))
                                .u16(quint16(chars * 256))
                                .u16(xfGeneral)
                                .u16(0)
                                .u16(0));
    }
    s.record(rtDimensions,
             Bytes().u32(0).u32(columns ? quint32(cells.size()) : 0).u16(0).u16(quint16(columns)).u16(0));
    for (size_t r = 0; r < cells.size(); ++r) {
        for (size_t col = 0; col < cells[r].size(); ++col) {
            const Cell &c = cells[r][col];
            Bytes b;
            b.u16(quint16(r)).u16(quint16(col)).u16(c.xf);
            switch (c.kind) {
            case Cell::Empty:
                continue;
            case Cell::Text:
                s.record(rtLabelSst, b.u32(c.sst));
                break;
            case Cell::Number:
                s.record(rtNumber, b.f64(c.number));
                break;
            case Cell::Boolean:
                s.record(rtBoolErr, b.u8(quint8(c.number)).u8(0));
                break;
            }
        }
    }
    // Grid lines, headers, zeros shown; the sheet selected and active.
    s.record(rtWindow2, Bytes().u16(0x06B6).u16(0).u16(0).u16(64).u16(0).u16(0).u16(0).u32(0));
    s.record(rtEOF, QByteArray());

    QByteArray stream = s.out.data;
    const int at = boundSheetAt + 4;
    for (int i = 0; i < 4; ++i)
        stream[at + i] = char((sheetAt >> (8 * i)) & 0xFF);
    return stream;
}

QByteArray XlsWriter::compoundDocument(const QByteArray &workbook, const QString &streamName) {
    constexpr int Sector = 512;
    constexpr int EntriesPerSector = Sector / 4;
    constexpr int HeaderFatEntries = 109;
    constexpr quint32 FreeSect = 0xFFFFFFFF, EndOfChain = 0xFFFFFFFE, FatSect = 0xFFFFFFFD,
                      DifSect = 0xFFFFFFFC, NoStream = 0xFFFFFFFF;
    constexpr int MiniStreamCutoff = 4096;

    QByteArray stream = workbook;
    if (stream.size() < MiniStreamCutoff) stream.append(MiniStreamCutoff - stream.size(), '\0');
    const quint32 streamSize = quint32(stream.size());
    if (stream.size() % Sector) stream.append(Sector - stream.size() % Sector, '\0');

    // Layout: the stream's sectors, one directory sector, the FAT sectors, the DIFAT sectors (only
    // when the FAT needs more than the header's 109 entries).
    const int streamSectors = int(stream.size() / Sector);
    int fatSectors = 1, difatSectors = 0;
    for (;;) {
        const int total = streamSectors + 1 + fatSectors + difatSectors;
        const int needFat = (total + EntriesPerSector - 1) / EntriesPerSector;
        const int needDifat =
            needFat > HeaderFatEntries
                ? (needFat - HeaderFatEntries + EntriesPerSector - 2) / (EntriesPerSector - 1)
                : 0;
        if (needFat == fatSectors && needDifat == difatSectors) break;
        fatSectors = needFat;
        difatSectors = needDifat;
    }
    const quint32 dirSector = quint32(streamSectors);
    const quint32 firstFat = dirSector + 1;
    const quint32 firstDifat = firstFat + quint32(fatSectors);

    Bytes header;
    header.u32(0xE011CFD0).u32(0xE11AB1A1); // signature D0 CF 11 E0 A1 B1 1A E1
    header.zeros(16);                       // class id
    header.u16(0x003E).u16(0x0003);         // minor version, major version 3
    header.u16(0xFFFE);                     // little-endian
    header.u16(9).u16(6);                   // 512-byte sectors, 64-byte mini sectors
    header.zeros(6);
    header.u32(0); // directory sectors: always 0 in version 3
    header.u32(quint32(fatSectors));
    header.u32(dirSector);
    header.u32(0);                 // transaction signature
    header.u32(MiniStreamCutoff);  // streams below this size would live in the mini stream
    header.u32(EndOfChain).u32(0); // no mini FAT
    header.u32(difatSectors ? firstDifat : EndOfChain).u32(quint32(difatSectors));
    for (int i = 0; i < HeaderFatEntries; ++i)
        header.u32(i < fatSectors ? firstFat + quint32(i) : FreeSect);

    Bytes body;
    body.raw(stream);

    Bytes dir;
    const auto entry = [&dir](const QString &name, quint8 type, quint32 child, quint32 start, quint32 size) {
        Bytes n;
        for (QChar c : name.left(31))
            n.u16(c.unicode());
        const int nameBytes = name.isEmpty() ? 0 : n.size() + 2;
        n.zeros(64 - n.size());
        dir.raw(n.data).u16(quint16(nameBytes)).u8(type).u8(type ? 1 : 0); // black in the tree
        dir.u32(NoStream).u32(NoStream).u32(child);
        dir.zeros(16).u32(0).zeros(16); // class id, state, creation and modification times
        dir.u32(start).u32(size).u32(0);
    };
    entry(QStringLiteral("Root Entry"), 5, 1, EndOfChain, 0);
    entry(streamName, 2, NoStream, 0, streamSize);
    entry(QString(), 0, NoStream, 0, 0);
    entry(QString(), 0, NoStream, 0, 0);
    body.raw(dir.data);

    const int totalSectors = streamSectors + 1 + fatSectors + difatSectors;
    std::vector<quint32> fat(size_t(fatSectors) * EntriesPerSector, FreeSect);
    for (int i = 0; i < streamSectors; ++i)
        fat[size_t(i)] = i + 1 < streamSectors ? quint32(i + 1) : EndOfChain;
    fat[dirSector] = EndOfChain;
    for (int i = 0; i < fatSectors; ++i)
        fat[firstFat + quint32(i)] = FatSect;
    for (int i = 0; i < difatSectors; ++i)
        fat[firstDifat + quint32(i)] = DifSect;
    Q_ASSERT(size_t(totalSectors) <= fat.size());
    for (quint32 v : fat)
        body.u32(v);

    // DIFAT sectors: the FAT sector numbers past the header's 109, 127 to a sector, then the
    // number of the next DIFAT sector.
    for (int d = 0; d < difatSectors; ++d) {
        for (int i = 0; i < EntriesPerSector - 1; ++i) {
            const int fatIndex = HeaderFatEntries + d * (EntriesPerSector - 1) + i;
            body.u32(fatIndex < fatSectors ? firstFat + quint32(fatIndex) : FreeSect);
        }
        body.u32(d + 1 < difatSectors ? firstDifat + quint32(d + 1) : EndOfChain);
    }
    return header.data + body.data;
}

QByteArray XlsWriter::document() const {
    return compoundDocument(workbookStream(), QStringLiteral("Workbook"));
}

void XlsWriter::save(const QString &path) const {
    const QByteArray bytes = document();
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw IOError(
            QStringLiteral("Não foi possível gravar o arquivo %1: %2").arg(path, file.errorString()));
}

} // namespace platform
