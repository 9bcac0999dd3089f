#include "platform/Dialogs.h"

#include <cstdio>

namespace platform {

namespace {
Dialogs *current = nullptr;

// The answer a box gives when nobody is there to click: the negative button it offers.
ModalResult negativeAnswer(int buttons) {
    if (buttons & mbNo) return ModalResult::No;
    if (buttons & mbCancel) return ModalResult::Cancel;
    if (buttons & mbAbort) return ModalResult::Abort;
    return ModalResult::Ok;
}

ModalResult positiveAnswer(int buttons) {
    if (buttons & mbYes) return ModalResult::Yes;
    if (buttons & mbOK) return ModalResult::Ok;
    if (buttons & mbRetry) return ModalResult::Retry;
    return negativeAnswer(buttons);
}
} // namespace

Dialogs &dialogs() {
    static ConsoleDialogs fallback(false);
    return current ? *current : fallback;
}

void setDialogs(Dialogs *d) {
    current = d;
}

DialogsScope::DialogsScope(Dialogs &d) : previous_(current) {
    current = &d;
}
DialogsScope::~DialogsScope() {
    current = previous_;
}

ScriptedDialogs &ScriptedDialogs::expectMessage(const QString &text, ModalResult answer) {
    expected_.push_back({Expected::Message, text, answer, std::nullopt});
    return *this;
}

ScriptedDialogs &ScriptedDialogs::expectOpenFile(std::optional<QString> path) {
    expected_.push_back({Expected::Open, QString(), ModalResult::None, std::move(path)});
    return *this;
}

ScriptedDialogs &ScriptedDialogs::expectSaveFile(std::optional<QString> path) {
    expected_.push_back({Expected::Save, QString(), ModalResult::None, std::move(path)});
    return *this;
}

ModalResult ScriptedDialogs::messageBox(const QString &text, const QString &caption, MsgIcon icon,
                                        int buttons) {
    ModalResult answer = negativeAnswer(buttons);
    if (expected_.empty() || expected_.front().kind != Expected::Message) {
        failures << QStringLiteral("unexpected message: ") + text;
    } else {
        const Expected e = expected_.front();
        expected_.pop_front();
        if (e.text != text)
            failures << QStringLiteral("message \"%1\" where \"%2\" was expected").arg(text, e.text);
        else
            answer = e.answer;
    }
    shown.push_back({text, caption, icon, buttons, answer});
    return answer;
}

std::optional<QString> ScriptedDialogs::fileDialog(int kind, const FileDialogRequest &request) {
    fileRequests.push_back(request);
    if (expected_.empty() || expected_.front().kind != kind) {
        failures << QStringLiteral("unexpected file dialog: ") + request.title;
        return std::nullopt;
    }
    const auto path = expected_.front().path;
    expected_.pop_front();
    return path;
}

std::optional<QString> ScriptedDialogs::openFile(const FileDialogRequest &request) {
    return fileDialog(Expected::Open, request);
}

std::optional<QString> ScriptedDialogs::saveFile(const FileDialogRequest &request) {
    return fileDialog(Expected::Save, request);
}

namespace {
ConsoleLiveLine &liveLine() {
    static ConsoleLiveLine line;
    return line;
}
} // namespace

void setConsoleLiveLine(ConsoleLiveLine line) {
    liveLine() = std::move(line);
}

void writeConsoleLine(std::FILE *stream, const QString &text) {
    const ConsoleLiveLine &line = liveLine();
    if (line.clear) line.clear();
    std::fputs((text + u'\n').toUtf8().constData(), stream);
    std::fflush(stream);
    if (line.redraw) line.redraw();
}

ModalResult ConsoleDialogs::messageBox(const QString &text, const QString &caption, MsgIcon icon,
                                       int buttons) {
    const bool question = (buttons & (mbYes | mbNo)) == (mbYes | mbNo) || icon == MsgIcon::Question;
    const auto preset = answers_.constFind(text);
    const ModalResult answer = preset != answers_.constEnd() ? *preset
                               : question && answerYes_      ? positiveAnswer(buttons)
                                                             : negativeAnswer(buttons);
    shown.push_back({text, caption, icon, buttons, answer});
    const bool attention = icon == MsgIcon::Warning || icon == MsgIcon::Error;
    if (!quiet_ && (attention || !onlyAttention_)) {
        QString line = caption.isEmpty() ? text : caption + QStringLiteral(" ") + text;
        line.replace(u'\r', u'\n');
        if (question)
            line += answer == ModalResult::Yes ? QStringLiteral(" [Sim]") : QStringLiteral(" [Não]");
        writeConsoleLine(stderr, line);
    }
    return answer;
}

std::optional<QString> ConsoleDialogs::openFile(const FileDialogRequest &) {
    return presetFile_;
}
std::optional<QString> ConsoleDialogs::saveFile(const FileDialogRequest &) {
    return presetFile_;
}

} // namespace platform
