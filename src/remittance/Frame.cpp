/*
 * Carries out that frame: runGenerator wraps the host's screen, creates the named file and calls
 * the layout's callbacks over the rows, while GeneratorRun reads columns and hands finished
 * records to RemessaFile. A scoped guard lets the numeric routines see the column read last. A
 * refused numeric value deletes the file; any other exception keeps what was written, the
 * unfinished record included, and propagates.
 */
#include "remittance/Frame.h"

#include "platform/Codec.h"
#include "platform/Dialogs.h"
#include "platform/Errors.h"
#include "remittance/Formatting.h"

namespace remittance {

using platform::ModalResult;
using platform::MsgIcon;

namespace {
struct MessageKind {
    const char *caption;
    MsgIcon icon;
    int buttons;
};
// Indexed by Mensagem's Tipo, 0 to 3: reordering these rows changes the dialog each caller gets.
const MessageKind kMessageKinds[] = {
    {".:: Advertência ::.", MsgIcon::Warning, platform::mbOK},
    {".:: Erro ::.", MsgIcon::Error, platform::mbOK},
    {".:: Confirmação ::.", MsgIcon::Question, platform::mbYes | platform::mbNo},
    {".:: Informação ::.", MsgIcon::Information, platform::mbOK},
};
} // namespace

int Mensagem(const QString &Texto, int Tipo) {
    // Tipo 4 or -1 shows nothing and returns 0.
    if (Tipo < 0 || Tipo > 3) return 0;
    const MessageKind &k = kMessageKinds[Tipo];
    return int(platform::dialogs().messageBox(Texto, QString::fromUtf8(k.caption), k.icon, k.buttons));
}

// A blank path is refused before QFile touches the disk; an existing file is emptied.
RemessaFile::RemessaFile(const QString &path) : file_(path) {
    if (path.trimmed().isEmpty())
        throw platform::IOError(QStringLiteral("Nome do arquivo de remessa não informado."));
    if (!file_.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw platform::IOError(
            QStringLiteral("Não foi possível criar o arquivo %1: %2").arg(path, file_.errorString()));
}

RemessaFile::~RemessaFile() {
    file_.close();
}

void RemessaFile::write(const QByteArray &bytes) {
    // A short write raises IOError with the file name and Qt's reason.
    if (file_.write(bytes) != bytes.size())
        throw platform::IOError(
            QStringLiteral("Erro de gravação no arquivo %1: %2").arg(file_.fileName(), file_.errorString()));
}

void RemessaFile::writeRecord(const QString &record) {
    // Encoded to the configured code page first; CR LF is appended as bytes afterwards.
    write(platform::BankFileCodec::configured().encode(record) + QByteArrayLiteral("\r\n"));
}

void RemessaFile::writePartial(const QString &text) {
    write(platform::BankFileCodec::configured().encode(text));
}

void RemessaFile::discard() {
    file_.close();
    file_.remove();
}

void RemessaFile::close() {
    // Returns at once after close or discard; a failed flush raises before the file is closed.
    if (!file_.isOpen()) return;
    if (!file_.flush())
        throw platform::IOError(
            QStringLiteral("Erro de gravação no arquivo %1: %2").arg(file_.fileName(), file_.errorString()));
    file_.close();
}

QString LayoutCheck::messageFor(int item) const {
    auto it = messages.find(item);
    return it != messages.end() ? it->second : otherwise;
}

// Example: agent "X", accepted {1}: item 0 gets "Layout "CNAB240" não disponível para o Banco X.",
// item 2 the general message; if 0 is accepted, its message is never shown.
LayoutCheck standardLayoutCheck(const QString &agent, std::set<int> accepted, bool factoring) {
    const QString to = factoring ? QStringLiteral("para a Factoring ") : QStringLiteral("para o Banco ");
    LayoutCheck check;
    check.accepted = std::move(accepted);
    check.messages[0] = QStringLiteral("Layout \"CNAB240\" não disponível ") + to + agent + u'.';
    check.otherwise = QStringLiteral("Layout não disponível ") + to + agent + u'.';
    return check;
}

platform::Field &GeneratorRun::field(const char *column) const {
    auto it = indices_.find(column);
    // Keyed by the literal's address; an entry holds only for the dataset it was found in, so
    // switching datasets looks the name up again. FieldByName runs before insert, so a missing
    // column leaves no entry.
    if (it == indices_.end() || it->rows != rows) {
        const QString name = QString::fromLatin1(column);
        it = indices_.insert(column, {rows, rows->FieldByName(name).Index(), name});
    }
    lastColumn_ = it->name;
    return rows->Fields(it->index);
}
platform::Field &GeneratorRun::field(const QString &column) const {
    lastColumn_ = column;
    return rows->FieldByName(column);
}
QString GeneratorRun::text(const QString &column) const {
    return field(column).AsString();
}
double GeneratorRun::number(const QString &column) const {
    return field(column).AsFloat();
}

RecordWriter &GeneratorRun::record(int width) {
    writer_ = RecordWriter(width);
    open_ = true;
    return writer_;
}

void GeneratorRun::end(int width) {
    const QString text = writer_.finish(width);
    // Cleared before writing, so if the write fails, flushPartial does not write the record a
    // second time.
    open_ = false;
    file_.writeRecord(text);
}

void GeneratorRun::flushPartial() {
    if (!open_) return;
    // Cleared first, so a second call cannot repeat the text; it goes out without CR LF.
    open_ = false;
    file_.writePartial(writer_.text());
}

void runGenerator(TF_ArquivoRemessaDetalhe **formVariable, const GeneratorLayout &layout) {
    if (!formVariable || !*formVariable)
        throw platform::Error(QStringLiteral("Tela de remessa não informada."));
    // The file is created before the layout check, so a refused item still leaves an empty file.
    ContextoRemessa form(**formVariable);
    RemessaFile file(form.NomeArquivoRemessa);
    GeneratorRun run(form, file);
    // The numeric fields learn which column each value came from.
    struct Coluna {
        // Declared after run, so it is destroyed first and the pointer it publishes never outlives
        // run's string; cleared on every exit, throws included.
        explicit Coluna(const QString *c) { ColunaLida(c); }
        ~Coluna() { ColunaLida(nullptr); }
    } coluna(&run.lastColumn());
    run.rows = layout.source ? &layout.source(form) : &form.qryRemessaCNAB400;
    try {
        run.rows->Open(); // a host may fill a layout's own rows only when they are asked for
        run.rows->First();
        const int item = form.rgLayout.ItemIndex;
        if (!layout.layouts.accepts(item)) {
            Mensagem(layout.layouts.messageFor(item), 1);
        } else if (!layout.before || layout.before(run)) {
            if (layout.header) layout.header(run);
            while (!run.rows->Eof()) {
                if (layout.detail) layout.detail(run);
                run.rows->Next();
            }
            // Back to the first row, so the trailer reads its columns there rather than past the
            // end.
            run.rows->First();
            if (layout.trailer) layout.trailer(run);
        }
    } catch (const CampoNumericoInvalido &e) {
        // A wrong number would reach the bank as another amount, date or account: no file at all.
        file.discard();
        // Example: "12,5" refused for a 13-position field on row 3 reads "linha 3, coluna <last
        // column read>"; "?" when no column was read.
        const QString coluna = !e.coluna.isEmpty() ? e.coluna : run.lastColumn();
        throw platform::Error(
            QStringLiteral("Remessa não gerada: linha %1, coluna %2: valor \"%3\" inválido para um campo "
                           "numérico de %4 posições.")
                .arg(run.rows->RecNo())
                .arg(coluna.isEmpty() ? QStringLiteral("?") : coluna, e.valor)
                .arg(e.tamanho));
    } catch (...) {
        // The file keeps what was written, the part of a record cut short included.
        try {
            // Errors here are swallowed, so the original exception is the one rethrown.
            run.flushPartial();
            file.close();
        } catch (...) {
        }
        throw;
    }
    file.close();
}

} // namespace remittance
