// The toolkit of the benchmarks that drive the forms: the file dialog answers with `path`, every
// question with Yes, a save dialog with nothing; the last message is kept for the checks.
#pragma once

#include "Toolkit.h"

#include <QString>

class AnsweringToolkit : public Toolkit {
public:
    QString path;
    QString lastMessage;

    MessageResult message(QWidget *, const QString &text, const Caption &,
                          MessageButtons buttons) override {
        lastMessage = text;
        return buttons == MessageButtons::YesNo ? MessageResult::Yes : MessageResult::Ok;
    }
    QString openFile(QWidget *, const QString &, const QString &, const QString &) override {
        return path;
    }
    QString saveFile(QWidget *, const QString &, const QString &, const QString &) override {
        return {};
    }
    int runModal(QDialog &) override { return 0; }
};
