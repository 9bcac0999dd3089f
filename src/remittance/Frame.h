#pragma once
// The frame every remittance generator follows: create the file, test the layout item, write the
// header, the details of each row and the trailer, close the file whatever happens. Layouts give
// only their records; numbering, messages and file handling live here once.

#include "cobranca/ArquivoRemessa.h"
#include "remittance/ContextoRemessa.h"
#include "remittance/RecordWriter.h"

#include <QFile>
#include <QHash>
#include <QString>
#include <functional>
#include <map>
#include <set>

namespace remittance {

using cobranca::TF_ArquivoRemessaDetalhe;

// The screen's message box: kind 0 warning, 1 error, 2 confirmation (Yes/No), 3 information.
// Returns the button pressed as a modal result number (0 when the kind is out of range).
int Mensagem(const QString &Texto, int Tipo);

// The remittance file: 8-bit text in the configured code page, CR LF after every record.
class RemessaFile {
public:
    explicit RemessaFile(const QString &path); // creates it, emptying an existing file
    ~RemessaFile();
    void writeRecord(const QString &record);
    void writePartial(const QString &text); // what was written of a record cut short
    void close();
    void discard(); // closes and removes it: nothing half-written is left looking done

private:
    void write(const QByteArray &bytes);
    QFile file_;
};

// Which layout items a generator accepts, and the message for each refused one.
struct LayoutCheck {
    std::set<int> accepted;
    std::map<int, QString> messages; // refused item → message
    QString otherwise;               // message for any other refused item
    // The older generators that show no message write whatever item the screen holds.
    bool anyItem = false;
    bool accepts(int item) const { return anyItem || accepted.count(item) > 0; }
    QString messageFor(int item) const;
};

// The usual check: 0 refused with the "CNAB240" message, the accepted items, any other refused;
// `agent` is the display name, `factoring` words the messages "para a Factoring".
LayoutCheck standardLayoutCheck(const QString &agent, std::set<int> accepted = {1}, bool factoring = false);

// What a generator is writing now: the row source, the record counter, the output.
class GeneratorRun {
public:
    GeneratorRun(ContextoRemessa &form, RemessaFile &file) : form(form), file_(file) {}
    ContextoRemessa &form;
    platform::DataSet *rows = nullptr; // the main dataset

    // The current row's column as text / number; a missing column raises field-not-found. A
    // column named by a literal is found by name once per run, then by its index.
    QString text(const char *column) const { return field(column).AsString(); }
    double number(const char *column) const { return field(column).AsFloat(); }
    platform::Field &field(const char *column) const;
    QString text(const QString &column) const;
    double number(const QString &column) const;
    platform::Field &field(const QString &column) const;

    // Starts a record of the given width; end() writes it with its line end.
    RecordWriter &record(int width = 400);
    void end(int width);
    // Own counter for layouts with more than one record per row: 1 for the header, one more
    // before each further record.
    int counter = 1;
    QString nextNumber(int digits = 6) {
        return QStringLiteral("%1").arg(++counter, digits, 10, QLatin1Char('0'));
    }
    // Writes what was built of a record that a refusal cut short.
    void flushPartial();
    // The column read last: the one a refused value most likely came from.
    const QString &lastColumn() const { return lastColumn_; }

private:
    RemessaFile &file_;
    RecordWriter writer_;
    bool open_ = false;
    mutable QString lastColumn_;
    struct Indice {
        const platform::DataSet *rows;
        int index;
        QString name;
    };
    mutable QHash<const char *, Indice> indices_; // by the literal's address
};

struct GeneratorLayout {
    LayoutCheck layouts;
    // The dataset whose rows are written (the main query unless the layout reads another).
    std::function<platform::DataSet &(ContextoRemessa &)> source;
    // A refusal found before the header: show the message and return false (an empty file is left).
    std::function<bool(GeneratorRun &)> before;
    std::function<void(GeneratorRun &)> header, detail, trailer;
};

// Runs the frame for the host's variable that holds the screen object.
void runGenerator(TF_ArquivoRemessaDetalhe **form, const GeneratorLayout &layout);

} // namespace remittance
