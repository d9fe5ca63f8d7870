// Message texts and captions that several maintenance forms show the same way.
#pragma once

#include <QString>

namespace MasterDataText {

using namespace Qt::StringLiterals;

inline const QString kDeleteCaption = u"删除"_s;
inline const QString kUpdateCaption = u"更新"_s;

inline const QString kConfirmDelete = u"删除选中数据，请核对并确认是否要继续？"_s;
inline const QString kConfirmUpdate = u"确认更新此条信息？"_s;

inline const QString kAccountExists = u"账号已经存在"_s;
inline const QString kModifiedAccountExists =
    u"修改后的账号已经存在维护列表，请选择该账号进行修改"_s;
inline const QString kSpecialChars = u"输入中包含特殊字符,请更改输入正确值"_s;
// Add and Modify, on the whole account text.
inline const QString kAccountNotDigits = u"账号只能为数字"_s;
// The live check of the account field, on its last character.
inline const QString kAccountOnlyDigits = u"账号只能是数字"_s;

inline const QString kAddFailed = u"添加数据失败"_s;
inline const QString kModifyFailed = u"修改失败"_s;

// %1: the account number.
inline const QString kInsertFailed = u"添加错误,账号:%1"_s;
inline const QString kDeleted = u"账号:%1\n删除成功!"_s;
inline const QString kNameModified = u"账号:%1\n用户名修改成功!"_s;

} // namespace MasterDataText
