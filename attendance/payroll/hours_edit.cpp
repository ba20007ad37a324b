/*
 * Limits a field to six characters and brings what was typed into the form "HHH:MM". The whole
 * rule sits in hoursText, which depends on its argument alone, so the field's own refusal and the
 * code that stores the value judge a text alike.
 */
#include "attendance/payroll/hours_edit.h"

#include "platform/widgets/checks/field_caption.h"
#include "platform/widgets/checks/refusal_on_leave.h"
#include "platform/widgets/text/text_room.h"

#include <QRegularExpression>

HoursEdit::HoursEdit(QWidget *parent) : QLineEdit(parent)
{
    TextRoom::limit(this, 6);
    setPlaceholderText(QStringLiteral("000:00"));
}

std::optional<QString> HoursEdit::hoursText(const QString &text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return QString();
    // "7:30" becomes "007:30" and ":30" becomes "000:30"; "10:5" is refused, as minutes need two
    // digits.
    static const QRegularExpression form(QStringLiteral("^([0-9]{0,3})(?::([0-9]{2}))?$"));
    const QRegularExpressionMatch m = form.match(t);
    if (!m.hasMatch() || (m.captured(1).isEmpty() && !m.hasCaptured(2)))
        return std::nullopt;
    const int hours = m.captured(1).toInt();
    const int minutes = m.hasCaptured(2) ? m.captured(2).toInt() : 0;
    if (minutes > 59)
        return std::nullopt;
    return QStringLiteral("%1:%2").arg(hours, 3, 10, QLatin1Char('0')).arg(minutes, 2, 10, QLatin1Char('0'));
}

QString HoursEdit::refusal() const
{
    // Tests the optional, not the text in it: an empty field gives an empty text, which is
    // accepted.
    if (hoursText(text()))
        return {};
    return aboutField(this, QStringLiteral("\"%1\" não é uma quantidade de horas: digite as horas (10) ou horas e minutos "
                                           "(10:30).")
                                .arg(text()));
}

void HoursEdit::focusOutEvent(QFocusEvent *event)
{
    // The base class sends editingFinished from here, so the owner's handlers run before the
    // refusal is worked out.
    QLineEdit::focusOutEvent(event);
    warnRefusalOnLeave(this, event, m_warning, refusal());
}
