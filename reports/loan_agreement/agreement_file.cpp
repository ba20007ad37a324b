/*
 * Reads and writes the agreement as rich text, reporting failures as text for the caller to show.
 */
#include "reports/loan_agreement/agreement_file.h"

#include <QFile>
#include <QSaveFile>
#include <QTextDocument>

namespace AgreementFile {

QString withExtension(const QString &chosen)
{
    if (chosen.size() >= 4 && chosen.at(chosen.size() - 4) == QLatin1Char('.'))
        return chosen;
    return chosen + QStringLiteral(".rtf");
}

Loaded load(const QString &path, QTextDocument &document)
{
    Loaded loaded;
    // Cleared before opening, so that no failure leaves the previous text behind.
    document.clear();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        loaded.error = file.errorString();
        return loaded;
    }
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        loaded.error = file.errorString();
        return loaded;
    }
    loaded.content = Rtf::read(bytes, document);
    // A file that names no sheet is kept on A4.
    if (loaded.content.page.width <= 0 || loaded.content.page.height <= 0) {
        // Assigning A4 overwrites the whole page, so the margins read from the file are set aside
        // and put back.
        const Rtf::Page margins = loaded.content.page;
        loaded.content.page = Rtf::A4;
        loaded.content.page.left = margins.left;
        loaded.content.page.right = margins.right;
        loaded.content.page.top = margins.top;
        loaded.content.page.bottom = margins.bottom;
    }
    loaded.ok = true;
    return loaded;
}

bool save(const QString &path, const QTextDocument &document, const Rtf::Page &page, QString *error)
{
    // The new text goes to a temporary file that replaces the old one at `commit()`. If a step
    // fails, the chain stops and the old file stays as it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(Rtf::write(document, page)) < 0 || !file.commit()) {
        if (error)
            *error = file.errorString();
        return false;
    }
    return true;
}

QString listOfDropped(const QStringList &dropped)
{
    // An empty list gives an empty string, and two names give "imagens e tabelas" without a comma.
    if (dropped.size() <= 1)
        return dropped.value(0);
    return dropped.mid(0, dropped.size() - 1).join(QStringLiteral(", ")) + QStringLiteral(" e ") + dropped.last();
}

} // namespace AgreementFile
