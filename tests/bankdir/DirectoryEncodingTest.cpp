// The encoding of a directory file, through the menu command "联行号更新": the UTF-8 mark, else the
// first line with a byte beyond ASCII decides between UTF-8 (a file saved by a modern editor) and
// GBK; a line that is not valid in the encoding decided stops the update with a message that
// names the encodings taken.
#include "MainFrame.h"
#include "QtPrinters.h"
#include "ScriptedToolkit.h"
#include "TempStore.h"
#include "TextConversion.h"

#include <QAction>
#include <QFile>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

using Rows = QList<QStringList>;

QString invalidAt(int line) {
    return u"联行号文件第%1行含有无法识别的字符，更新已停止！\n可以识别的文件编码：GBK、UTF-8。\n"
           u"此前各行已保存。"_s.arg(line);
}

QByteArray gbk(const QString &text) {
    return WideToAnsi(text);
}

struct EncodingCase {
    const char *what;
    QByteArray bytes;
    QString message; // empty: the update is silent
    Rows added;
};

TEST(DirectoryEncoding, UtfEightWithoutTheMarkAndGbkAreBothTaken) {
    const QString lines = u"990000000001,102,1000,甲银行北京分行,A\n"
                          "990000000002,103,1001,乙银行上海分行,B\n"_s;
    const Rows both = {{"990000000001", "102", "1000", u"甲银行北京分行"_s, "A"},
                       {"990000000002", "103", "1001", u"乙银行上海分行"_s, "B"}};
    const EncodingCase cases[] = {
        {"UTF-8 throughout, without the mark", lines.toUtf8(), {}, both},
        {"UTF-8 with the mark", "\xEF\xBB\xBF" + lines.toUtf8(), {}, both},
        {"GBK", gbk(lines), {}, both},
        {"lines of ASCII first decide nothing",
         "990000000000,1,2,ASCII,\n" + lines.toUtf8(),
         {},
         Rows{{"990000000000", "1", "2", "ASCII", ""}} + both},
        {"UTF-8 decided, then a line in GBK stops the update",
         u"990000000001,102,1000,甲银行北京分行,A\n"_s.toUtf8() +
             gbk(u"990000000002,103,1001,乙银行上海分行,B\n"_s),
         invalidAt(2),
         {both[0]}},
        {"bytes of neither",
         "990000000001,1,2,A,\n990000000002,1,2,\xFF\xFE,\n",
         invalidAt(2),
         {{"990000000001", "1", "2", "A", ""}}},
    };
    for (const EncodingCase &c : cases) {
        SCOPED_TRACE(c.what);
        TempStore store;
        ScriptedToolkit ui;
        CMainFrame frame;
        const QString select =
            u"select BANKNO,BANKTYPE,CITYCODE,BANKNAME,SIT from UnionPayBankInf order by rowid;"_s;
        const Rows before = store.rows(select);
        const QString path = store.path() + u"/directory.txt"_s;
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(c.bytes);
        file.close();
        ui.answerFile(path);
        if (!c.message.isEmpty())
            ui.answerMessage();
        frame.updateBankDirectoryAction()->trigger();
        EXPECT_EQ(ui.messages(), c.message.isEmpty() ? QStringList() : QStringList{c.message});
        if (!c.message.isEmpty()) {
            EXPECT_EQ(ui.lastMessage().caption, Caption::of(u"失败提示"_s));
        }
        EXPECT_EQ(store.rows(select), before + c.added);
    }
}

} // namespace
