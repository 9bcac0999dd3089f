#pragma once
// The frame every return-file importer follows: refuse a file whose name does not fit the bank,
// count the lines for the progress bar, accept or refuse the account's layout, then read the file
// line by line, turning each detail record into one stored return line. Layouts give only what
// differs (record tests, positions, rules); the order of the screen's services, the conversions
// and the per-line guard live here once.

#include "importers/ImportTarget.h"
#include "importers/RecordReader.h"

#include <QFile>
#include <QString>
#include <functional>
#include <set>

namespace importers {

// What an importer keeps for the whole file.
struct FileState {
    QString headerCreditDate;      // credit date text of the header record, when the layout has one
    double cobrancaCaucionada = 0; // the last found account's guaranteed-collection flag
    int details = 0;               // detail records met so far, this one included
};

// One detail record being turned into a return line: the record, the line of cdsRetorno in insert
// state, and the working values of the record.
class ImportLine {
public:
    ImportLine(ImportTarget &form, const RecordReader &record, FileState &file)
        : form(form), rec(record), file(file) {}

    ImportTarget &form;
    const RecordReader &rec;
    FileState &file;

    // Working values, reset for each record; they are what the completion receives.
    double titulo = 0;             // located title (0: not found)
    double chaveConta = 0;         // account the line belongs to
    double chaveContaOriginal = 0; // account the title was registered through

    platform::Field &field(const QString &name) const { return form.cdsRetorno.FieldByName(name); }
    void clear(const QString &name) const { field(name).Clear(); }
    void setText(const QString &name, const QString &value) const { field(name).setAsString(value); }
    void setNumber(const QString &name, double value) const { field(name).setAsFloat(value); }
    // A Null date clears the field.
    void setDate(const QString &name, const QDateTime &value) const { field(name).setAsDateTime(value); }
    // The line's occurrence code as written.
    double ocorrencia() const { return field(QStringLiteral("CODIGO_OCORRENCIA")).AsFloat(); }

    // Asks the screen for the title and writes it to SEQUENCIAL_TITULO_RECEBER.
    double localizaTitulo(double codigoBanco, double chaveTitulo, const QString &nossoNumero);
    // Asks the screen for the account, starting from `chaveContaInicial` and keeping the file's
    // guaranteed-collection flag, and writes SEQUENCIAL_CONTA_CORRENTE and SEQUENCIAL_CONTA_ORIGINAL.
    void localizaConta(double codigoBanco, double numeroConta, const QString &identificacao,
                       double chaveContaInicial, double carteira = 0);
};

// The rule that marks a line as settling money (EXECUTA_MOV_BANCARIO).
using SettlingRule = std::function<bool(ImportLine &)>;
// The bank's return instruction with the line's occurrence code settles the title.
SettlingRule settlesByDatabase(double codigoBanco);
// The line's occurrence code is one of these.
SettlingRule settlesOnOccurrences(std::set<int> occurrences);

struct ImporterLayout {
    double bank = 0;         // passed to the file-name check
    QString fileNameMessage; // shown when the file name does not fit
    QString layoutMessage;   // shown when the account's layout is CNAB 240 (item 0)
    std::set<int> layouts;   // accepted items of rgLayout
    // Header record: recognised by isHeader (optional), read by header.
    std::function<bool(const RecordReader &)> isHeader;
    std::function<void(const RecordReader &, FileState &)> header;
    // Detail record: recognised by isDetail, its fields written by detail (identification, title
    // and account lookups, event fields, reasons, LINHA), in that order.
    std::function<bool(const RecordReader &)> isDetail;
    std::function<void(ImportLine &)> detail;
    SettlingRule settles;
};

// "Nome do arquivo fora do padrão para <label>\rVerifique os prefixos e extensões de retorno,
// cadastrados no Banco." (label with its article and final full stop: "o Banco Bradesco.").
QString fileNameMessage(const QString &label);
// "Layout \"CNAB240\" não disponível para <label>" (label with its article and full stop).
QString layoutMessage(const QString &label);

// Runs the frame for the host's variable that holds the screen.
void runImporter(ImportTarget **form, const ImporterLayout &layout);

// A return file read line by line: lines end with CR LF or LF; the text is decoded from the
// configured code page; a UTF-8 byte-order mark at the start is not part of the first record. Only
// the first kMaxRecord bytes of a line are kept, the rest skipped: no layout reads that far, and a
// binary file without line ends cannot fill memory.
class ReturnFile {
public:
    static constexpr qint64 kMaxRecord = 64 * 1024;
    explicit ReturnFile(const QString &path); // raises IOError when the file cannot be read
    bool readLine(QString &line);             // false at the end of the file

    // The number of lines readLine yields, counted without holding the file in memory.
    static int countLines(const QString &path);

private:
    QFile file_;
    bool first_ = true;
};

} // namespace importers
