#pragma once

#include "platform/report/layout/layout.h"

#include <QByteArray>
#include <QString>

// Layouts as files: JSON text holding every setting of the layout (fixed pictures as PNG). The
// report designer and the windows that keep their layout beside them read and write these.
namespace Report::LayoutFile {

QByteArray toJson(const Layout &layout);
// False with the reason in `error` when the text is not a layout.
bool fromJson(const QByteArray &json, Layout &layout, QString *error);

bool save(const Layout &layout, const QString &path, QString *error);
// Reads a layout from a file or a Qt resource (":/...").
bool load(const QString &path, Layout &layout, QString *error);

} // namespace Report::LayoutFile
