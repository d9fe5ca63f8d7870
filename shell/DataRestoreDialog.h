// 数据恢复: lists the kept copies (KeptCopies.h), newest first, and puts the chosen one back
// after asking. The main window's open forms are told which table was restored, so they show the
// restored rows at once.
#pragma once

#include "KeptCopies.h"

#include <QDialog>
#include <functional>
#include <memory>

namespace Ui {
class CSJHF;
}

class CSJHF : public QDialog {
    Q_OBJECT

public:
    // `restored` is called with the table after each restore that succeeded.
    explicit CSJHF(std::function<void(KeptTable)> restored, QWidget *parent = nullptr);
    ~CSJHF() override;

private:
    // The list from a fresh read of the kept file; a read that fails is told.
    void reload();
    void selectionChanged();
    void restoreSelected();

    std::unique_ptr<Ui::CSJHF> ui_;
    std::function<void(KeptTable)> restored_;
    QList<KeptCopy> copies_;
};

// The question asked before a copy is put back.
QString RestoreQuestionText(const KeptCopy &copy);
