// Bank files and host data are outside input: this drives the module's readers and writers over
// arbitrary bytes under AddressSanitizer and UndefinedBehaviorSanitizer.
//
// Each input is read three ways:
//  - as fields of a return record, through every conversion of the record reader;
//  - as a return file, through every importer of the catalogue (no database: the lines are
//    collected by the importers' stand-in screen);
//  - as field values of a remittance, through the formatting routines and the record writer.
// The refusals the module raises on bad data (its own errors, the silent abort) are expected
// outcomes; anything else (a crash, a sanitizer report, a broken invariant) is a finding.

#include "FakeTarget.h"
#include "importers/Importers.h"
#include "importers/RecordReader.h"
#include "platform/Codec.h"
#include "platform/Dialogs.h"
#include "platform/Errors.h"
#include "remittance/Formatting.h"
#include "remittance/RecordWriter.h"
#include "remittance/layouts/Notation.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <cstdint>
#include <cstdlib>

namespace {

// Stops the run with the input saved: libFuzzer reports a crash.
void require(bool condition) {
    if (!condition) __builtin_trap();
}

// Every message box answered No and forgotten: the importers' questions end their action.
class Silent : public platform::Dialogs {
public:
    platform::ModalResult messageBox(const QString &, const QString &, platform::MsgIcon, int) override {
        return platform::ModalResult::No;
    }
    std::optional<QString> openFile(const platform::FileDialogRequest &) override { return std::nullopt; }
    std::optional<QString> saveFile(const platform::FileDialogRequest &) override { return std::nullopt; }
};

QTemporaryDir &folder() {
    static QTemporaryDir dir;
    return dir;
}

void readRecord(const QString &line) {
    const importers::RecordReader r(line);
    for (int pos : {1, 2, 10, 77, 108, 150, 253, 395}) {
        for (int len : {1, 2, 6, 8, 13, 20}) {
            (void)r.raw(pos, len);
            (void)r.text(pos, len);
            const double number = r.number(pos, len);
            const double money = r.money(pos, len);
            (void)r.date6(pos);
            (void)r.date8(pos);
            (void)number;
            (void)money;
        }
    }
    (void)importers::RecordReader::numberFromText(line);
    (void)importers::RecordReader::moneyFromText(line);
    (void)importers::RecordReader::dateFromText(line.left(8));
}

void importEverywhere(const QByteArray &bytes) {
    const QString path = folder().filePath(QStringLiteral("retorno.ret"));
    {
        QFile file(path);
        require(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        require(file.write(bytes) == bytes.size());
    }
    // The account's layout item (CNAB 240 or 400) from the file's last byte, so both are reached
    // without reading every file twice.
    const int layout = bytes.isEmpty() ? 1 : bytes.back() & 1;
    for (const QString &name : importers::importerNames()) {
        importers::test::FakeTarget target;
        target.ArquivoImportado = path;
        target.rgLayout.setItemIndex(layout);
        try {
            importers::test::runImport(importers::findImporter(name), target);
        } catch (const platform::SilentAbort &) {
        } catch (const platform::Error &) {
        }
    }
}

void writeFields(const QString &text) {
    using namespace remittance;
    for (int n : {1, 2, 8, 13, 40}) {
        try {
            const QString number = CampoNumerico(text, n);
            require(number.size() == n);
            for (QChar c : number)
                require(c >= u'0' && c <= u'9');
        } catch (const CampoNumericoInvalido &) {
        }
        try {
            require(ZerosNumerico(text, n).size() == n);
        } catch (const CampoNumericoInvalido &) {
        }
        const QString name = layouts::notation::U(text, n);
        require(name.size() == n);
        require(FormataCampo(text, u'A', n, true).size() <= n);
        (void)CompletaBrancos(text, n);
        (void)RemoveAcentos(text);
        (void)SomenteNumeros(text);
        QStringList pieces;
        SeparaTexto(u';', text, pieces);

        RecordWriter w(n + 2);
        w.add(1, 1, QStringLiteral("1")).add(2, n, name).add(n + 2, 1, QStringLiteral("9"));
        const QString record = w.finish(n + 2);
        for (QChar c : record)
            require(c.unicode() >= 0x20 && c.unicode() != 0x7F);
    }
    (void)ArredondaCasas(text.size() % 20, text.toDouble());
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv) {
    static QCoreApplication app(*argc, *argv);
    static Silent dialogs;
    platform::setDialogs(&dialogs);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const QString text = platform::BankFileCodec::configured().decode(bytes);
    for (const QString &line : text.split(QStringLiteral("\n")).mid(0, 8))
        readRecord(line);
    importEverywhere(bytes);
    writeFields(text.left(200));
    writeFields(QString::fromUtf8(bytes.left(200)));
    return 0;
}
