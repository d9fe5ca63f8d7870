#include "UpdateBankDirectory.h"

#include "StoreMessages.h"
#include "Toolkit.h"

#include <QCoreApplication>
#include <QProgressDialog>

using namespace Qt::StringLiterals;

namespace {

// The steps of the progress bar: the share of the file read, in thousandths.
constexpr int kProgressSteps = 1000;

} // namespace

QString DirectoryUpdateMessage(const DirectoryUpdateOutcome &outcome) {
    const QString line = QString::number(outcome.stopLine);
    switch (outcome.stop) {
    case DirectoryStop::None:
        return QString();
    case DirectoryStop::CannotOpen:
        return u"联行号文件打开失败，联行号未更新！"_s;
    case DirectoryStop::ReadFailed:
        return u"联行号文件第%1行读取失败，更新已停止！\n此前各行已保存。"_s.arg(line);
    case DirectoryStop::LineTooLong:
        return u"联行号文件第%1行超过2047字节，更新已停止！\n此前各行已保存。"_s.arg(line);
    case DirectoryStop::InvalidBytes:
        return u"联行号文件第%1行含有无法识别的字符，更新已停止！\n可以识别的文件编码：GBK、UTF-8。\n"
               u"此前各行已保存。"_s.arg(line);
    case DirectoryStop::NotWritten:
        return WithStoreFaultLines(
            u"联行号文件第%1行写入失败，更新已停止！\n此前各行已保存。"_s.arg(line),
            outcome.failure);
    case DirectoryStop::Busy:
        return u"联行号文件第%1行写入失败，更新已停止！\n此前各行已保存。"_s.arg(line) + u'\n' +
               kStoreBusyLine;
    case DirectoryStop::Cancelled:
        return u"联行号更新已取消，文件第%1行起未更新！\n此前各行已保存。"_s.arg(line);
    }
    return QString();
}

void UpdateBankDirectory(QWidget *owner, int showProgressAfterMs) {
    const QString path = AskOpenFile(nullptr, FileKind::BankDirectory, kTextFileFilter);
    if (path.isEmpty())
        return;

    DirectoryUpdateOutcome outcome;
    {
        WaitCursor wait; // gone before any message shows
        QProgressDialog progress(u"正在更新联行号，请稍候..."_s, u"取消"_s, 0, kProgressSteps,
                                 owner);
        progress.setObjectName(u"directoryProgress"_s);
        progress.setWindowTitle(u"联行号更新"_s);
        progress.setWindowModality(Qt::ApplicationModal);
        progress.setMinimumDuration(std::max(0, showProgressAfterMs));
        progress.setAutoReset(false);
        progress.setAutoClose(false);
        progress.setValue(0);
        DirectoryUpdateOptions options;
        options.progress = [&progress](qint64 done, qint64 total) {
            const int before = progress.value();
            if (total > 0) {
                const qint64 share = std::min<qint64>(done, total) * kProgressSteps / total;
                // The last step would end the dialog before the update ends.
                progress.setValue(static_cast<int>(std::min<qint64>(share, kProgressSteps - 1)));
            }
            // A value that does not move (lines written again after a failed commit) lets no
            // events through by itself: the dialog must still paint and take a cancel.
            if (progress.isVisible() && progress.value() == before)
                QCoreApplication::processEvents();
            return !progress.wasCanceled();
        };
        outcome = UpdateDirectoryFile(path, options);
    }
    const QString message = DirectoryUpdateMessage(outcome);
    if (message.isEmpty())
        return;
    ShowMessage(owner, message,
                outcome.stop == DirectoryStop::Cancelled ? Caption::none()
                                                         : Caption::of(u"失败提示"_s));
}
