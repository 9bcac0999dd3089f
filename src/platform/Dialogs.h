#pragma once
// Every exchange with a person goes through one Dialogs object: message boxes, file choices, the
// busy cursor and "let pending window messages run". The desktop draws real dialogs; tests script
// the answers; batch runs print and answer from their flags.

#include <QHash>
#include <QString>
#include <QStringList>
#include <cstdio>
#include <deque>
#include <functional>
#include <optional>

namespace platform {

enum class MsgIcon { None, Warning, Error, Information, Question };

enum MsgButton : int {
    mbOK = 1,
    mbCancel = 2,
    mbYes = 4,
    mbNo = 8,
    mbAbort = 16,
    mbRetry = 32,
    mbIgnore = 64
};

enum class ModalResult { None, Ok, Cancel, Yes, No, Abort, Retry, Ignore };

struct FileDialogRequest {
    QString title;
    QString folder;     // where the dialog starts
    QString filter;     // "Excel|*.xls"
    QString defaultExt; // added when a name is typed without extension
    QString fileName;   // suggested name
};

class Dialogs {
public:
    virtual ~Dialogs() = default;
    virtual ModalResult messageBox(const QString &text, const QString &caption, MsgIcon icon,
                                   int buttons) = 0;
    virtual std::optional<QString> openFile(const FileDialogRequest &request) = 0;
    virtual std::optional<QString> saveFile(const FileDialogRequest &request) = 0;
    virtual void processMessages() {}
    virtual void setBusy(bool) {}
};

// The Dialogs in force. Before any is installed, a console one that answers No.
Dialogs &dialogs();
void setDialogs(Dialogs *dialogs); // not owned; nullptr goes back to the default

// Installs a Dialogs for the lifetime of a scope and puts the previous one back.
class DialogsScope {
public:
    explicit DialogsScope(Dialogs &d);
    ~DialogsScope();
    DialogsScope(const DialogsScope &) = delete;
    DialogsScope &operator=(const DialogsScope &) = delete;

private:
    Dialogs *previous_;
};

// What a shown message looked like, kept by the scripted and console dialogs.
struct ShownMessage {
    QString text;
    QString caption;
    MsgIcon icon;
    int buttons;
    ModalResult answer;
};

// For tests: each expected prompt with its answer, in order. A prompt nobody expected, or one
// whose text differs, is recorded as a failure and answered with Cancel/No so the action stops.
class ScriptedDialogs : public Dialogs {
public:
    ScriptedDialogs &expectMessage(const QString &text, ModalResult answer = ModalResult::Ok);
    ScriptedDialogs &expectOpenFile(std::optional<QString> path);
    ScriptedDialogs &expectSaveFile(std::optional<QString> path);

    ModalResult messageBox(const QString &text, const QString &caption, MsgIcon icon, int buttons) override;
    std::optional<QString> openFile(const FileDialogRequest &request) override;
    std::optional<QString> saveFile(const FileDialogRequest &request) override;
    void processMessages() override { ++processMessagesCalls; }

    bool allAnswered() const { return expected_.empty(); }
    QStringList failures;            // prompts that were not as scripted
    std::vector<ShownMessage> shown; // every message box, in order
    std::vector<FileDialogRequest> fileRequests;
    int processMessagesCalls = 0;

private:
    struct Expected {
        enum Kind { Message, Open, Save } kind;
        QString text;
        ModalResult answer;
        std::optional<QString> path;
    };
    std::optional<QString> fileDialog(int kind, const FileDialogRequest &request);
    std::deque<Expected> expected_;
};

// For batch runs: messages go to standard error with their caption; questions are answered Yes
// when `answerYes` is set, else No; file dialogs return the preset path.
// A line a batch command keeps rewriting in place on the terminal (its progress): cleared before
// any message is written to the terminal and drawn again after it, so no message shares its line.
// Empty functions: none.
struct ConsoleLiveLine {
    std::function<void()> clear, redraw;
};
void setConsoleLiveLine(ConsoleLiveLine line);
// Writes `text` and a line end to `stream` (standard output or error), around the live line.
void writeConsoleLine(std::FILE *stream, const QString &text);

class ConsoleDialogs : public Dialogs {
public:
    explicit ConsoleDialogs(bool answerYes = false) : answerYes_(answerYes) {}
    ModalResult messageBox(const QString &text, const QString &caption, MsgIcon icon, int buttons) override;
    std::optional<QString> openFile(const FileDialogRequest &request) override;
    std::optional<QString> saveFile(const FileDialogRequest &request) override;
    void setPresetFile(const QString &path) { presetFile_ = path; }
    // The answer to one question, whatever the flag says.
    void setAnswer(const QString &text, ModalResult answer) { answers_[text] = answer; }
    void setQuiet(bool quiet) { quiet_ = quiet; }
    // Only what needs the person's attention is shown (warnings and errors); information and the
    // questions answered for them are not.
    void setOnlyAttention(bool only) { onlyAttention_ = only; }
    std::vector<ShownMessage> shown;

private:
    bool answerYes_;
    bool quiet_ = false;
    bool onlyAttention_ = false;
    std::optional<QString> presetFile_;
    QHash<QString, ModalResult> answers_;
};

} // namespace platform
