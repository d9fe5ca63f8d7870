/*
 * Answers the program's prompts in tests from two lists: answers_, a first-in, first-out queue
 * that the test fills, and prompts_, the record of what was asked. Each prompt is recorded first
 * and then matched with the front answer, which must be of its kind. A mismatch is a non-fatal
 * gtest failure with a fallback reply, so the code under test runs on. Construction makes the
 * object the current Toolkit and destruction puts the earlier one back, so nested instances must
 * end in reverse order.
 */
#include "ScriptedToolkit.h"

#include <QDialog>
#include <gtest/gtest.h>
#include <ostream>

namespace {

const char *resultName(MessageResult result) {
    switch (result) {
    case MessageResult::Ok:
        return "OK";
    case MessageResult::Cancel:
        return "Cancel";
    case MessageResult::Yes:
        return "Yes";
    case MessageResult::No:
        return "No";
    }
    return "?";
}

const char *buttonsName(MessageButtons buttons) {
    switch (buttons) {
    case MessageButtons::Ok:
        return "OK";
    case MessageButtons::OkCancel:
        return "OK+Cancel";
    case MessageButtons::YesNo:
        return "Yes+No";
    }
    return "?";
}

Toolkit *currentlyInstalled() {
    return &Toolkit::current();
}

} // namespace

// previous_ is read in the initialiser list, before install() replaces it. With nothing installed
// it points to the Qt toolkit, because current() falls back to that one.
ScriptedToolkit::ScriptedToolkit() : previous_(currentlyInstalled()) {
    Toolkit::install(this);
}

ScriptedToolkit::~ScriptedToolkit() {
    // An object must not stay installed past its own end; null makes current() fall back to the Qt
    // toolkit.
    Toolkit::install(previous_ == this ? nullptr : previous_);
    if (!answers_.empty())
        ADD_FAILURE() << answers_.size() << " scripted answer(s) were never asked for";
}

void ScriptedToolkit::answerMessage(MessageResult result) {
    answers_.push_back(result);
}

void ScriptedToolkit::answerMessages(int count) {
    for (int i = 0; i < count; ++i)
        answers_.push_back(MessageResult::Ok);
}

void ScriptedToolkit::answerFile(const QString &path) {
    answers_.push_back(FileAnswer{path});
}

void ScriptedToolkit::cancelFile() {
    // An empty path stands for Cancel, so answerFile() with an empty string does the same.
    answers_.push_back(FileAnswer{QString()});
}

void ScriptedToolkit::answerModal(std::function<int(QDialog &)> handler) {
    // The handler runs later, inside runModal(), so what it captures by reference has to live
    // until then.
    answers_.push_back(ModalAnswer(std::move(handler)));
}

QStringList ScriptedToolkit::messages() const {
    QStringList texts;
    for (const Prompt &p : prompts_) {
        if (p.kind == Prompt::Kind::Message)
            texts.append(p.text);
    }
    return texts;
}

ScriptedToolkit::Prompt ScriptedToolkit::lastMessage() const {
    for (auto it = prompts_.crbegin(); it != prompts_.crend(); ++it) {
        if (it->kind == Prompt::Kind::Message)
            return *it;
    }
    ADD_FAILURE() << "no message box was shown";
    return Prompt{
        Prompt::Kind::Message, {}, Caption::none(), MessageButtons::Ok, {}, {}, {}, nullptr, {}};
}

MessageResult ScriptedToolkit::message(QWidget *owner, const QString &text, const Caption &caption,
                                       MessageButtons buttons) {
    return messageWithDefault(owner, text, caption, buttons, SafeAnswer(buttons));
}

MessageResult ScriptedToolkit::messageWithDefault(QWidget *owner, const QString &text,
                                                  const Caption &caption, MessageButtons buttons,
                                                  MessageResult enterButton) {
    Prompt prompt{
        Prompt::Kind::Message, text, caption, buttons, {}, {}, {}, owner, {}, enterButton};
    // Recorded before the answer is checked, so an unscripted box also appears in messages().
    prompts_.append(prompt);
    const MessageResult fallback =
        buttons == MessageButtons::Ok
            ? MessageResult::Ok
            : (buttons == MessageButtons::YesNo ? MessageResult::No : MessageResult::Cancel);
    // An answer of another kind stays in the queue. With only a file path queued, a Yes/No box
    // fails the test and returns No, and the next file dialog still gets the path.
    if (answers_.empty() || !std::holds_alternative<MessageResult>(answers_.front())) {
        ADD_FAILURE() << "unscripted " << describe(prompt).toStdString();
        return fallback;
    }
    const MessageResult answer = std::get<MessageResult>(answers_.front());
    answers_.pop_front();
    // The answer is already taken off the queue here, so one that does not fit is used up: Yes on
    // an OK/Cancel box fails the test and returns Cancel.
    const bool fits = (buttons == MessageButtons::Ok && answer == MessageResult::Ok) ||
                      (buttons == MessageButtons::OkCancel &&
                       (answer == MessageResult::Ok || answer == MessageResult::Cancel)) ||
                      (buttons == MessageButtons::YesNo &&
                       (answer == MessageResult::Yes || answer == MessageResult::No));
    if (!fits) {
        ADD_FAILURE() << "the scripted button does not exist on " << describe(prompt).toStdString();
        return fallback;
    }
    return answer;
}

QString ScriptedToolkit::openFile(QWidget *owner, const QString &filter, const QString &folder,
                                  const QString &fileName) {
    // The values go by position in the field order of Prompt, so a field inserted there shifts
    // them; enterButton, the last one, keeps its default.
    return fileDialog({Prompt::Kind::OpenFile,
                       {},
                       Caption::none(),
                       MessageButtons::Ok,
                       filter,
                       fileName,
                       {},
                       owner,
                       folder});
}

QString ScriptedToolkit::saveFile(QWidget *owner, const QString &filter, const QString &folder,
                                  const QString &fileName) {
    return fileDialog({Prompt::Kind::SaveFile,
                       {},
                       Caption::none(),
                       MessageButtons::Ok,
                       filter,
                       fileName,
                       {},
                       owner,
                       folder});
}

QString ScriptedToolkit::fileDialog(Prompt prompt) {
    prompts_.append(prompt);
    // As with message boxes, an answer of another kind is left at the front; the caller gets an
    // empty path, the same as after Cancel.
    if (answers_.empty() || !std::holds_alternative<FileAnswer>(answers_.front())) {
        ADD_FAILURE() << "unscripted " << describe(prompt).toStdString();
        return QString();
    }
    const QString path = std::get<FileAnswer>(answers_.front()).path;
    answers_.pop_front();
    return path;
}

int ScriptedToolkit::runModal(QDialog &dialog) {
    Prompt prompt{Prompt::Kind::Modal,
                  {},
                  Caption::none(),
                  MessageButtons::Ok,
                  {},
                  {},
                  QString::fromLatin1(dialog.metaObject()->className()),
                  dialog.parentWidget(),
                  {}};
    prompts_.append(prompt);
    if (answers_.empty() || !std::holds_alternative<ModalAnswer>(answers_.front())) {
        ADD_FAILURE() << "unscripted " << describe(prompt).toStdString();
        return QDialog::Rejected;
    }
    // Copied because pop_front() destroys the queued one, and popped before the call so that
    // prompts raised by the handler meet the answers queued after it.
    const ModalAnswer handler = std::get<ModalAnswer>(answers_.front());
    answers_.pop_front();
    // The dialog is shown (as a modal run would) while the handler works its widgets.
    dialog.show();
    const int result = handler(dialog);
    dialog.hide();
    // The handler's return value alone decides: a handler that clicks the dialog's OK button must
    // still return QDialog::Accepted itself.
    return result;
}

QString ScriptedToolkit::describe(const Prompt &prompt) {
    switch (prompt.kind) {
    case Prompt::Kind::Message:
        // One arg() call with all the texts fills the places in a single pass, so a "%2" inside
        // the message text is not replaced.
        return QStringLiteral("message box \"%1\" (caption \"%2\", %3, Enter: %4)")
            .arg(prompt.text, prompt.caption.shown(), QLatin1String(buttonsName(prompt.buttons)),
                 QLatin1String(resultName(prompt.enterButton)));
    case Prompt::Kind::OpenFile:
        return QStringLiteral("open file dialog (\"%1\", in \"%2\")")
            .arg(prompt.filter, prompt.folder);
    case Prompt::Kind::SaveFile:
        return QStringLiteral("save file dialog (\"%1\", \"%2\" in \"%3\")")
            .arg(prompt.filter, prompt.fileName, prompt.folder);
    case Prompt::Kind::Modal:
        return QStringLiteral("modal dialog %1").arg(prompt.dialog);
    }
    return QString();
}

// gtest finds PrintTo by argument-dependent lookup, so it has to be in the namespace of Caption.
// It writes the expression that makes the caption, which tells none() from empty() in a failure
// message.
void PrintTo(const Caption &caption, std::ostream *os) {
    switch (caption.kind()) {
    case Caption::Kind::None:
        *os << "Caption::none()";
        break;
    case Caption::Kind::Empty:
        *os << "Caption::empty()";
        break;
    case Caption::Kind::Given:
        *os << "Caption::of(\"" << caption.text().toStdString() << "\")";
        break;
    }
}

void PrintTo(const ScriptedToolkit::Prompt &prompt, std::ostream *os) {
    *os << ScriptedToolkit::describe(prompt).toStdString();
}
