#pragma once

#include "platform/dataset/connections/db_error.h"

#include <QByteArray>
#include <QString>

class Dataset;
class QLabel;
class QWidget;

// Company logos are kept as the picture file's own bytes, so what was chosen is what the
// reports print, byte for byte.
namespace Logos {

// Reads the picture file at `path`. False with a reason when it cannot be read or is no picture.
bool readPicture(const QString &path, QByteArray *bytes, QString *error);

// Shows `bytes` scaled into `label` (empty: no picture).
void show(QLabel *label, const QByteArray &bytes);

// Asks for a picture file and stores it in `field` of the current row of `dataset` (put into
// edit, or inserted when the dataset is empty). Returns false when nothing was stored.
bool chooseInto(Dataset &dataset, const QString &field, QLabel *preview, QWidget *parent);

} // namespace Logos
