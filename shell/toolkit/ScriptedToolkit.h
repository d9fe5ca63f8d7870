// A Toolkit for tests: it records every prompt (message boxes with their text, caption,
// buttons and the button that Enter presses; file dialogs with their filter and initial name; modal
// dialog runs), answers each from a queue that the test fills beforehand, and fails the test on a
// prompt that nobody scripted or on an answer of the wrong kind. It installs itself while it lives.
//
//   ScriptedToolkit ui;
//   ui.answerMessage(MessageResult::Yes);      // the next message box: Yes
//   ui.answerFile("/tmp/x.xls");               // the next file dialog: this path
//   ui.answerModal([](QDialog &d) { ...; return QDialog::Accepted; });
//   ... click ...
//   EXPECT_EQ(ui.messages(), QStringList{...});
#pragma once

#include "Toolkit.h"

#include <QList>
#include <QStringList>
#include <deque>
#include <functional>
#include <variant>

class ScriptedToolkit : public Toolkit {
public:
    struct Prompt {
        enum class Kind { Message, OpenFile, SaveFile, Modal };
        Kind kind;
        QString text; // message text
        Caption caption = Caption::none();
        MessageButtons buttons = MessageButtons::Ok;
        QString filter;           // file dialogs
        QString fileName;         // file dialogs: the initial name
        QString dialog;           // modal runs: the dialog's class name
        QWidget *owner = nullptr; // the owner window
        QString folder;           // file dialogs: the folder they open in
        // message boxes: the button that Enter presses
        MessageResult enterButton = MessageResult::Ok;
    };

    ScriptedToolkit();
    ~ScriptedToolkit() override; // fails the test if answers were left unused
    ScriptedToolkit(const ScriptedToolkit &) = delete;
    ScriptedToolkit &operator=(const ScriptedToolkit &) = delete;

    // Queue the answer to the next prompt.
    void answerMessage(MessageResult result = MessageResult::Ok);
    void answerMessages(int count); // that many OK answers
    void answerFile(const QString &path);
    void cancelFile();
    void answerModal(std::function<int(QDialog &)> handler);

    const QList<Prompt> &prompts() const { return prompts_; }
    // The texts of the message boxes shown, in order.
    QStringList messages() const;
    // The last message box (fails the test when there was none).
    Prompt lastMessage() const;
    // Forgets the recorded prompts (the queue stays).
    void clearPrompts() { prompts_.clear(); }
    bool queueEmpty() const { return answers_.empty(); }
    static QString describe(const Prompt &prompt);

    MessageResult message(QWidget *owner, const QString &text, const Caption &caption,
                          MessageButtons buttons) override;
    MessageResult messageWithDefault(QWidget *owner, const QString &text, const Caption &caption,
                                     MessageButtons buttons, MessageResult enterButton) override;
    QString openFile(QWidget *owner, const QString &filter, const QString &folder,
                     const QString &fileName) override;
    QString saveFile(QWidget *owner, const QString &filter, const QString &folder,
                     const QString &fileName) override;
    int runModal(QDialog &dialog) override;

private:
    struct FileAnswer {
        QString path; // empty: Cancel
    };
    using ModalAnswer = std::function<int(QDialog &)>;
    using Answer = std::variant<MessageResult, FileAnswer, ModalAnswer>;

    QString fileDialog(Prompt prompt);

    Toolkit *previous_;
    std::deque<Answer> answers_;
    QList<Prompt> prompts_;
};

// Lets gtest print prompts and captions in failure messages.
void PrintTo(const Caption &caption, std::ostream *os);
void PrintTo(const ScriptedToolkit::Prompt &prompt, std::ostream *os);
