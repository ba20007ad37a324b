#include "platform/widgets/editors/money_edit.h"

#include "platform/format/typed_number.h"
#include "platform/widgets/checks/refusal_on_leave.h"

#include <QFocusEvent>
#include <QRegularExpression>
#include <QRegularExpressionValidator>

namespace {

// An amount written the program's way turned to an edit that shows ',' for the decimals.
QString programText(const QString &text, QChar separator)
{
    if (separator == QLatin1Char('.'))
        return text;
    QString t = text;
    for (QChar &c : t)
        c = c == u'.' ? u',' : c == u',' ? u'.' : c;
    return t;
}

} // namespace

MoneyEdit::MoneyEdit(QWidget *parent)
    : QLineEdit(parent)
{
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Only what may belong to an amount; whether it reads as one is decided when it is used.
    setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("-?[0-9.,]{0,24}")), this));
    connect(this, &QLineEdit::textEdited, this, &MoneyEdit::edited);
}

void MoneyEdit::setDecimals(int decimals)
{
    m_decimals = qMax(0, decimals);
}

void MoneyEdit::setDecimalSeparator(QChar c)
{
    const QVariant v = value();
    m_separator = c;
    setValue(v);
}

void MoneyEdit::focusOutEvent(QFocusEvent *event)
{
    QLineEdit::focusOutEvent(event);
    const QString why = refusal();
    if (why.isEmpty()) {
        // Show what was typed in the program's form (12 -> 12.00); the value does not change.
        const QVariant v = value();
        if (!v.isNull())
            setText(format(v.toDouble()));
        return;
    }
    warnRefusalOnLeave(this, event, m_warning, why);
}

QString MoneyEdit::refusal() const
{
    const QString t = text().trimmed();
    if (t.isEmpty() || t == QLatin1String("-"))
        return {};
    return readTypedNumber(t, m_decimals).refusal;
}

QVariant MoneyEdit::value() const
{
    const QString t = text().trimmed();
    // Which separator is the decimal one follows from the text itself, whichever the edit shows.
    const TypedNumber n = readTypedNumber(t, m_decimals);
    return n.ok ? QVariant(n.value) : QVariant(QMetaType(QMetaType::Double));
}

QString MoneyEdit::format(double v) const
{
    // On the decimal value, halves away from zero: 2.675 shows as 2.68, not as the 2.67 that
    // the binary double would give.
    // Whole numbers (counts, days) show without thousands grouping.
    QString t = programNumber(v, m_decimals);
    if (m_decimals == 0)
        t.remove(QLatin1Char(','));
    return programText(t, m_separator);
}

void MoneyEdit::setValue(const QVariant &v)
{
    if (v.isNull() || !v.isValid()) {
        if (!text().isEmpty())
            clear();
        return;
    }
    const QString t = format(v.toDouble());
    if (text() != t)
        setText(t);
}
