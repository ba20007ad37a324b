#include "core/output/page_images.h"

#include "platform/report/pages/render.h"

QStringList SalvaImagem(const Report::Document &form, const QString &name, int kind, QString *error)
{
    if (kind != 0 && kind != 1)
        return {};
    // The form's pixels at the resolution a screen picture of the page would have had.
    constexpr double dpi = 96;
    const QString extension = kind == 0 ? QStringLiteral("bmp") : QStringLiteral("jpg");
    QString base = name;
    // A name chosen in a save dialog usually carries the extension already.
    if (base.endsWith(QLatin1Char('.') + extension, Qt::CaseInsensitive))
        base.chop(extension.size() + 1);
    return Report::savePageImages(form, base, extension, error, dpi);
}
