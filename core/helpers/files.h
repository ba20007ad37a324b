#pragma once

#include <QString>

// Size in bytes of the file at `path`, or -1 when there is no such file (a folder is no file).
// Original name: `TForm1.tbFileSize`.
qint64 tbFileSize(const QString &path);
