/*
 * An amount field whose validator holds typing to an optional minus, up to 13 whole digits and the
 * set decimals. value() parses the text into a double and format() writes one back; leaving the
 * field runs the text through both. They share m_separator with the validator, so all must change
 * together.
 */
#include "platform/widgets/money_edit.h"

#include "platform/money/money.h"

#include <QKeyEvent>
#include <QRegularExpression>
#include <QRegularExpressionValidator>

#include <cmath>

MoneyEdit::MoneyEdit(QWidget *parent)
    : QLineEdit(parent)
{
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    updateValidator();
    connect(this, &QLineEdit::textEdited, this, &MoneyEdit::edited);
}

void MoneyEdit::setDecimals(int decimals)
{
    m_decimals = qMax(0, decimals);
    updateValidator();
}

void MoneyEdit::setDecimalSeparator(QChar c)
{
    // Read before the separator changes: with '.' already in place, "12,50" would not parse and
    // the field would be cleared.
    const QVariant v = value();
    m_separator = c;
    updateValidator();
    setValue(v);
}

void MoneyEdit::updateValidator()
{
    // Unescaped, a '.' would match any character.
    const QString sep = QRegularExpression::escape(QString(m_separator));
    const QString pattern = m_decimals > 0
        ? QStringLiteral("-?\\d{0,13}(%1\\d{0,%2})?").arg(sep).arg(m_decimals)
        : QStringLiteral("-?\\d{0,13}");
    setValidator(new QRegularExpressionValidator(QRegularExpression(pattern), this));
}

void MoneyEdit::keyPressEvent(QKeyEvent *event)
{
    const QString t = event->text();
    if (t == QLatin1String(",") || t == QLatin1String(".")) {
        if (m_decimals > 0 && !text().contains(m_separator)) {
            insert(QString(m_separator));
            emit edited();
        }
        // A second separator, or one typed when there are no decimals, is swallowed here.
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void MoneyEdit::focusOutEvent(QFocusEvent *event)
{
    // Show what was typed in the field's own form (12 -> 12.00); the value does not change.
    const QVariant v = value();
    // A null converts to 0, so without this test an empty field would turn into "0.00".
    if (!v.isNull())
        setText(format(v.toDouble()));
    QLineEdit::focusOutEvent(event);
}

QVariant MoneyEdit::value() const
{
    QString t = text().trimmed();
    // The validator lets a lone "-" stand as the start of a number; it counts as empty.
    if (t.isEmpty() || t == QLatin1String("-"))
        return QVariant(QMetaType(QMetaType::Double));
    t.replace(m_separator, QLatin1Char('.'));
    bool ok = false;
    const double v = t.toDouble(&ok);
    return ok ? QVariant(v) : QVariant(QMetaType(QMetaType::Double));
}

QString MoneyEdit::format(double v) const
{
    // On the decimal value, halves away from zero: 2.675 shows as 2,68, not as the 2,67 that
    // the binary double would give.
    QString s = std::isfinite(v) ? Money::fixed(v, 1, m_decimals) : QString::number(v, 'f', m_decimals);
    return s.replace(QLatin1Char('.'), m_separator);
}

void MoneyEdit::setValue(const QVariant &v)
{
    if (v.isNull() || !v.isValid()) {
        if (!text().isEmpty())
            clear();
        return;
    }
    const QString t = format(v.toDouble());
    // Setting the same text again would move the cursor and drop the undo history.
    if (text() != t)
        setText(t);
}
