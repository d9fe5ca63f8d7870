#include "ImportMessages.h"

#include "StoreMessages.h"
#include "Toolkit.h"

#include <QStringList>

using namespace Qt::StringLiterals;

QString ImportSummaryText(const QString &summary, const QList<int> &refusedRows) {
    if (refusedRows.isEmpty())
        return summary;
    QStringList numbers;
    for (const int row :
         refusedRows.first(std::min<qsizetype>(refusedRows.size(), kRefusedRowsShown)))
        numbers.append(QString::number(row));
    if (refusedRows.size() > kRefusedRowsShown)
        numbers.append(u"…"_s);
    return summary + u"\n失败行号:"_s + numbers.join(u',');
}

namespace {

QString withBusyLine(const QString &text, bool busy) {
    return busy ? text + u'\n' + kStoreBusyLine : text;
}

} // namespace

// Both messages have an OK button and the application title, as the read errors have.
void ShowImportNotCleared(QWidget *owner, bool busy) {
    ShowMessage(owner, withBusyLine(u"清空原有数据失败,导入失败"_s, busy), Caption::none());
}

void ShowImportNotSaved(QWidget *owner, bool busy) {
    ShowMessage(owner, withBusyLine(u"保存导入数据失败,原有数据未改变"_s, busy), Caption::none());
}
