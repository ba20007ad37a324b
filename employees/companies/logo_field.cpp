/*
 * Carries a picture file chosen by the user into a dataset field and draws such bytes on a label.
 * `chooseInto` has `readPicture` load and check the file, then puts the row into edit, sets the
 * bytes and previews them through `show`. It does not post the row; that is left to the caller.
 */
#include "employees/companies/logo_field.h"

#include "platform/base/dialogs.h"
#include "platform/dataset/dataset.h"

#include <QFile>
#include <QImage>
#include <QLabel>
#include <QPixmap>

namespace Logos {

bool readPicture(const QString &path, QByteArray *bytes, QString *error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("Não foi possível ler o arquivo %1: %2").arg(path, file.errorString());
        return false;
    }
    const QByteArray data = file.readAll();
    QImage probe;
    // Decoding is only a test: the image is dropped and the file's raw bytes are handed on.
    if (!probe.loadFromData(data)) {
        *error = QStringLiteral("O arquivo %1 não é uma imagem reconhecida.").arg(path);
        return false;
    }
    *bytes = data;
    return true;
}

void show(QLabel *label, const QByteArray &bytes)
{
    if (!label)
        return;
    QPixmap picture;
    if (bytes.isEmpty() || !picture.loadFromData(bytes)) {
        label->clear();
        return;
    }
    // Stretched to the label's current size: a 200x100 picture in a 100x100 label loses half its
    // width.
    label->setPixmap(picture.scaled(label->size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
}

bool chooseInto(Dataset &dataset, const QString &field, QLabel *preview, QWidget *parent)
{
    const QString path = Dialogs::openFile(QStringLiteral("Abrir imagem"), QString(),
                                           QStringLiteral("Imagens (*.jpg *.jpeg *.bmp *.png *.gif);;Todos (*.*)"),
                                           parent);
    if (path.isEmpty())
        return false;
    QByteArray bytes;
    QString why;
    if (!readPicture(path, &bytes, &why)) {
        Dialogs::error(why, parent);
        return false;
    }
    // Comes after the file check, so a cancelled or unreadable choice does not start an edit.
    if (!dataset.isEditing()) {
        const DbError e = dataset.isEmpty() ? dataset.insert() : dataset.edit();
        if (!e.ok()) {
            Dialogs::error(e.message, parent);
            return false;
        }
    }
    dataset.setValue(field, bytes);
    show(preview, bytes);
    return true;
}

} // namespace Logos
