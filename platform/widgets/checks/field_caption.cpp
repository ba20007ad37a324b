/*
 * Finds the label whose buddy is a given field and reduces its text to a bare caption, which can
 * also head a message.
 */
#include "platform/widgets/checks/field_caption.h"

#include <QLabel>
#include <QRegularExpression>
#include <QTextDocumentFragment>
#include <QWidget>

QString fieldCaption(const QWidget *field)
{
    if (!field)
        return {};
    for (const QLabel *label : field->window()->findChildren<QLabel *>())
        if (label->buddy() == field)
            return labelCaption(label);
    return {};
}

QString labelCaption(const QLabel *label)
{
    QString text = QTextDocumentFragment::fromHtml(label->text()).toPlainText();
    // Drops single mnemonic marks and halves doubled ones: "&Nome" gives "Nome", "P&&D" gives
    // "P&D".
    text.remove(QRegularExpression(QStringLiteral("&(?!&)")));
    text = text.simplified();
    while (text.endsWith(QLatin1Char(':')) || text.endsWith(QLatin1Char('.')))
        text.chop(1);
    return text.trimmed();
}

QString aboutField(const QWidget *field, const QString &text)
{
    const QString caption = fieldCaption(field);
    // An empty text stays empty rather than becoming a lone caption.
    return caption.isEmpty() || text.isEmpty() ? text : caption + QStringLiteral(": ") + text;
}
