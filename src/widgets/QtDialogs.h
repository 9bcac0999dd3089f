#pragma once
// The Dialogs of the desktop: Qt message boxes with the caption, icon and buttons asked for, file
// dialogs starting in the folder given, the hourglass cursor while the module works, and pending
// window events let run when the module asks (once per imported line, so the window repaints).

#include "platform/Dialogs.h"

#include <QStringList>

class QWidget;

namespace widgets {

class QtDialogs : public platform::Dialogs {
public:
    platform::ModalResult messageBox(const QString &text, const QString &caption, platform::MsgIcon icon,
                                     int buttons) override;
    std::optional<QString> openFile(const platform::FileDialogRequest &request) override;
    std::optional<QString> saveFile(const platform::FileDialogRequest &request) override;
    void processMessages() override;
    void setBusy(bool busy) override;

    // "Excel|*.xls|Texto|*.txt" as Qt writes filters: "Excel (*.xls)", "Texto (*.txt)".
    static QStringList qtFilters(const QString &filter);
    // A name typed without extension gets the dialog's default one ("Null" gives "name.Null").
    static QString withDefaultExtension(const QString &path, const QString &defaultExt);

private:
    int busy_ = 0;
};

// The window dialogs belong to: the active one, or none.
QWidget *dialogParent();

} // namespace widgets
