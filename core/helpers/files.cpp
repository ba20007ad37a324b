/*
 * Gives a file's size, answering -1 at once for an empty path.
 */
#include "core/helpers/files.h"

#include <QFileInfo>

qint64 tbFileSize(const QString &path)
{
    if (path.isEmpty())
        return -1;
    const QFileInfo info(path);
    return info.isFile() ? info.size() : -1;
}
