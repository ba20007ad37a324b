#pragma once

#include "platform/report/pages/document.h"

#include <QString>
#include <QStringList>

// Saves the pages of a prepared form as pictures: `kind` 0 writes bitmaps (name + ".bmp"), 1 JPEG
// pictures (name + ".jpg"); any other kind writes nothing. The first page takes the name itself,
// the second and later pages get "_2", "_3", ... before the extension, so no page overwrites
// another. Returns the files written; a file that cannot be written stops it with the reason in
// `error`.
// Original name: `TForm1.SalvaImagem`.
QStringList SalvaImagem(const Report::Document &form, const QString &name, int kind, QString *error = nullptr);
