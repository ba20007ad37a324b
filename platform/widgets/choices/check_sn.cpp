/*
 * Turns the tick into one of two stored texts and back; clicked does not fire on setChecked, so
 * setValue never emits edited.
 */
#include "platform/widgets/choices/check_sn.h"

CheckSN::CheckSN(const QString &text, QWidget *parent)
    : QCheckBox(text, parent)
{
    connect(this, &QCheckBox::clicked, this, &CheckSN::edited);
}

void CheckSN::setValues(const QString &checked, const QString &unchecked)
{
    m_checked = checked;
    m_unchecked = unchecked;
}

QVariant CheckSN::value() const
{
    return isChecked() ? m_checked : m_unchecked;
}

void CheckSN::setValue(const QVariant &v)
{
    setChecked(!v.isNull() && v.toString() == m_checked);
}
