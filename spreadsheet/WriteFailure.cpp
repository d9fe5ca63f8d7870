#include "WriteFailure.h"

#include <QFileInfo>
#include <QStorageInfo>

namespace workbook {

WriteTarget InspectWriteTarget(const QString &path) {
    WriteTarget target;
    const QFileInfo file(path);
    target.isFolder = file.isDir();
    const QFileInfo folder(file.absolutePath());
    target.folderExists = folder.isDir();
    target.writable = folder.isWritable() && (!file.exists() || file.isWritable());
    if (target.folderExists) {
        const QStorageInfo storage(folder.absoluteFilePath());
        if (storage.isValid())
            target.bytesAvailable = storage.bytesAvailable();
    }
    return target;
}

QString WriteFailureCause(const WriteTarget &target, qint64 bytes) {
    if (target.isFolder)
        return QStringLiteral("已有同名的文件夹");
    if (!target.folderExists)
        return QStringLiteral("文件夹不存在");
    if (!target.writable)
        return QStringLiteral("没有写入权限");
    // The failed write has been removed again, so the space it needed is free once more:
    // a disk that still cannot take the whole file was full.
    if (target.bytesAvailable >= 0 && target.bytesAvailable < bytes)
        return QStringLiteral("磁盘空间不足");
    return QStringLiteral("写入文件时出错");
}

} // namespace workbook
