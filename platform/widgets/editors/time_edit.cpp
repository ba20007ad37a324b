/*
 * A text field masked to hours and minutes. The mask only settles where digits may stand;
 * isAcceptable() judges the ranges, and time(), value() and refusal() rest on its verdict. Typing
 * emits edited(), setValue() does not, and leaving the field hands the refusal to the shared
 * warning.
 */
#include "platform/widgets/editors/time_edit.h"

#include "platform/widgets/checks/field_caption.h"
#include "platform/widgets/checks/refusal_on_leave.h"

#include <QFocusEvent>

TimeEdit::TimeEdit(QWidget *parent)
    : QLineEdit(parent)
{
    setInputMask(qtMask());
    connect(this, &QLineEdit::textEdited, this, &TimeEdit::edited);
}

QString TimeEdit::qtMask()
{
    return QStringLiteral("09:99;_");
}

namespace {

bool blankTime(const QString &shown)
{
    return QString(shown).remove(QLatin1Char(':')).remove(QLatin1Char('_')).trimmed().isEmpty();
}

bool digitAt(const QString &s, int i)
{
    return i < s.size() && s.at(i).isDigit();
}

} // namespace

bool TimeEdit::isAcceptable() const
{
    // displayText() keeps the blank places that text() drops, so the hours stay at 0 and 1 and the
    // minutes at 3 and 4.
    const QString t = displayText();
    if (blankTime(t))
        return true;
    if (!(digitAt(t, 1) && digitAt(t, 3) && digitAt(t, 4)))
        return false;
    // "_8:05" gives 0 + 8 hours and 0 + 5 minutes.
    const int hours = (digitAt(t, 0) ? t.at(0).digitValue() * 10 : 0) + t.at(1).digitValue();
    const int minutes = t.at(3).digitValue() * 10 + t.at(4).digitValue();
    return minutes <= 59 && (hours < 24 || (hours == 24 && minutes == 0));
}

QString TimeEdit::refusal() const
{
    return isAcceptable() ? QString()
                          : aboutField(this, QStringLiteral("\"%1\" não é um horário válido.").arg(displayText()));
}

QString TimeEdit::time() const
{
    QString t = displayText();
    // Blank is acceptable yet no time: without its own test "__:__" would come out as "0_:__".
    if (blankTime(t) || !isAcceptable())
        return {};
    // Only the first hour digit may be left out (" 8:00" is "08:00").
    t[0] = t.at(0).isDigit() ? t.at(0) : QLatin1Char('0');
    return t;
}

void TimeEdit::focusOutEvent(QFocusEvent *event)
{
    QLineEdit::focusOutEvent(event);
    warnRefusalOnLeave(this, event, m_warning, refusal());
}

QVariant TimeEdit::value() const
{
    const QString t = time();
    return t.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(t);
}

void TimeEdit::setValue(const QVariant &v)
{
    const QString t = v.isNull() ? QString() : v.toString().trimmed();
    // time() is also empty for a refused "25:99", so a null set over it must still get through to
    // clear().
    if (t == time() && isAcceptable())
        return;
    if (t.isEmpty())
        clear();
    else
        setText(t);
}
