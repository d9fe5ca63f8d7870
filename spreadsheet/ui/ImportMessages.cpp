/*
 * Puts together the texts that end a workbook import: the summary with its lists of sheet rows,
 * and the two failure messages, which add lines for the store failure.
 */
#include "ImportMessages.h"

#include "NumberChecks.h"
#include "StoreMessages.h"
#include "Toolkit.h"

#include <QStringList>

using namespace Qt::StringLiterals;

QString ImportSummaryText(const QString &summary, const QList<int> &refusedRows,
                          const CheckFailedRows &checkFailed) {
    QString text = summary;
    // An empty list adds no line, so without refused or doubtful rows the summary is returned
    // unchanged.
    if (!refusedRows.isEmpty())
        text += u'\n' + RowNumbersLine(u"失败行号"_s, refusedRows);
    if (!checkFailed.card.isEmpty())
        text += u'\n' + RowNumbersLine(u"卡号校验位不符行号"_s, checkFailed.card);
    if (!checkFailed.clearing.isEmpty())
        text += u'\n' + RowNumbersLine(u"联行号校验位不符行号"_s, checkFailed.clearing);
    return text;
}

// Both messages have an OK button and the application title, as the read errors have.
void ShowImportNotCleared(QWidget *owner, StoreFailure why) {
    ShowMessage(owner, WithStoreFaultLines(u"清空原有数据失败,导入失败"_s, why), Caption::none());
}

void ShowImportNotSaved(QWidget *owner, StoreFailure why) {
    ShowMessage(owner, WithStoreFaultLines(u"保存导入数据失败,原有数据未改变"_s, why),
                Caption::none());
}
