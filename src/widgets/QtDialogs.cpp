/*
 * Implements the module's Dialogs with Qt: message boxes, open and save file dialogs, letting
 * pending events run, and a busy cursor that can be nested. Every dialog gets its parent from
 * dialogParent, which picks the active modal widget or else the active window. messageBox turns
 * the module's button flags and icon into Qt's, then maps the pressed button back to a
 * ModalResult. The file dialogs turn the module's pipe-separated filter into Qt filters and add
 * the default extension to a bare name. setBusy counts nesting in busy_, and messageBox reads that
 * count to show a plain arrow while it waits.
 */
#include "widgets/QtDialogs.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>

namespace widgets {

using platform::ModalResult;

QWidget *dialogParent() {
    // Prefers the active modal widget, so a box opened from a modal dialog stays over it; returns
    // null when the application has no active window.
    return QApplication::activeModalWidget() ? QApplication::activeModalWidget()
                                             : QApplication::activeWindow();
}

ModalResult QtDialogs::messageBox(const QString &text, const QString &caption, platform::MsgIcon icon,
                                  int buttons) {
    QMessageBox box(dialogParent());
    box.setWindowTitle(caption);
    // The module writes line breaks as CR alone.
    QString shown = text;
    // "\r\n" is replaced before a lone "\r", so a CRLF pair gives one line break rather than two.
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
    box.setText(shown);
    switch (icon) {
    case platform::MsgIcon::Warning:
        box.setIcon(QMessageBox::Warning);
        break;
    case platform::MsgIcon::Error:
        box.setIcon(QMessageBox::Critical);
        break;
    case platform::MsgIcon::Information:
        box.setIcon(QMessageBox::Information);
        break;
    case platform::MsgIcon::Question:
        box.setIcon(QMessageBox::Question);
        break;
    case platform::MsgIcon::None:
        break;
    }
    struct Choice {
        int flag;
        QMessageBox::StandardButton button;
        ModalResult result;
    };
    // Each row ties one module button flag to the Qt button shown and to the ModalResult returned
    // when it is pressed; the same table serves both directions.
    static const Choice choices[] = {
        {platform::mbYes, QMessageBox::Yes, ModalResult::Yes},
        {platform::mbNo, QMessageBox::No, ModalResult::No},
        {platform::mbOK, QMessageBox::Ok, ModalResult::Ok},
        {platform::mbCancel, QMessageBox::Cancel, ModalResult::Cancel},
        {platform::mbAbort, QMessageBox::Abort, ModalResult::Abort},
        {platform::mbRetry, QMessageBox::Retry, ModalResult::Retry},
        {platform::mbIgnore, QMessageBox::Ignore, ModalResult::Ignore},
    };
    QMessageBox::StandardButtons shownButtons;
    for (const Choice &c : choices)
        if (buttons & c.flag) shownButtons |= c.button;
    // When no known flag is set in buttons, an OK button is still shown, so the box can be closed.
    if (!shownButtons) shownButtons = QMessageBox::Ok;
    box.setStandardButtons(shownButtons);
    // Portuguese captions on the buttons, as the rest of the module speaks.
    const std::pair<QMessageBox::StandardButton, const char *> captions[] = {
        {QMessageBox::Yes, "&Sim"},        {QMessageBox::No, "&Não"},        {QMessageBox::Ok, "OK"},
        {QMessageBox::Cancel, "Cancelar"}, {QMessageBox::Abort, "&Abortar"}, {QMessageBox::Retry, "&Repetir"},
        {QMessageBox::Ignore, "&Ignorar"},
    };
    for (const auto &[button, label] : captions)
        if (QAbstractButton *b = box.button(button)) b->setText(QString::fromUtf8(label));
    // A busy cursor would hide that the box waits for the person.
    const bool wasBusy = busy_ > 0;
    // setOverrideCursor stacks, so restoring after exec brings back the wait cursor that setBusy
    // set.
    if (wasBusy) QApplication::setOverrideCursor(Qt::ArrowCursor);
    const int answer = box.exec();
    if (wasBusy) QApplication::restoreOverrideCursor();
    // An answer that matches no row falls through to the Esc result below; for example, mbYes|mbNo
    // closed with Esc gives No.
    for (const Choice &c : choices)
        if (answer == c.button) return c.result;
    // Closed with Esc or the window's close box.
    return (buttons & platform::mbCancel) ? ModalResult::Cancel
           : (buttons & platform::mbNo)   ? ModalResult::No
                                          : ModalResult::Ok;
}

QStringList QtDialogs::qtFilters(const QString &filter) {
    const QStringList parts = filter.split(u'|');
    QStringList out;
    // Parts are read as name/pattern pairs, a trailing name without a pattern is dropped, and ';'
    // between patterns becomes a space, so "Texto|*.txt;*.csv" gives "Texto (*.txt *.csv)".
    for (int i = 0; i + 1 < parts.size(); i += 2)
        out << QStringLiteral("%1 (%2)").arg(parts[i], QString(parts[i + 1]).replace(u';', u' '));
    // An empty filter splits into one part, forms no pair and falls back to the all-files filter.
    if (out.isEmpty()) out << QStringLiteral("Todos (*)");
    return out;
}

QString QtDialogs::withDefaultExtension(const QString &path, const QString &defaultExt) {
    // Only the file name is checked for a dot, so "/a.b/rel" with "xls" becomes "/a.b/rel.xls",
    // while "rel.txt" stays as it is.
    if (defaultExt.isEmpty() || path.isEmpty() || QFileInfo(path).fileName().contains(u'.')) return path;
    return path + u'.' + defaultExt;
}

namespace {
std::optional<QString> runFileDialog(const platform::FileDialogRequest &request,
                                     QFileDialog::AcceptMode mode) {
    QFileDialog dialog(dialogParent(), request.title, request.folder);
    dialog.setAcceptMode(mode);
    // Open accepts only a file that exists; save accepts any name.
    dialog.setFileMode(mode == QFileDialog::AcceptOpen ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    // The module asks itself before replacing a file.
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    if (!request.filter.isEmpty()) dialog.setNameFilters(QtDialogs::qtFilters(request.filter));
    if (!request.fileName.isEmpty()) dialog.selectFile(request.fileName);
    // Cancelling, or accepting with no file selected, yields nullopt.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
    return QtDialogs::withDefaultExtension(dialog.selectedFiles().first(), request.defaultExt);
}
} // namespace

std::optional<QString> QtDialogs::openFile(const platform::FileDialogRequest &request) {
    return runFileDialog(request, QFileDialog::AcceptOpen);
}

std::optional<QString> QtDialogs::saveFile(const platform::FileDialogRequest &request) {
    return runFileDialog(request, QFileDialog::AcceptSave);
}

void QtDialogs::processMessages() {
    QCoreApplication::processEvents();
}

void QtDialogs::setBusy(bool busy) {
    if (busy) {
        // Only the first of nested calls sets the wait cursor; the sequence true, true, false
        // leaves it set until a second false.
        if (busy_++ == 0) QApplication::setOverrideCursor(Qt::WaitCursor);
    } else if (busy_ > 0 && --busy_ == 0) {
        QApplication::restoreOverrideCursor();
    }
}

} // namespace widgets
