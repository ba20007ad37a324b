/*
 * Raises only the width of both hints: with a least of 80, a text 50 wide asks for 80 and one 120
 * wide for 120.
 */
#include "platform/widgets/layout/value_label.h"

#include <algorithm>

ValueLabel::ValueLabel(int least, QWidget *parent) : QLabel(parent), m_least(least) {}

QSize ValueLabel::minimumSizeHint() const
{
    QSize s = QLabel::minimumSizeHint();
    s.setWidth(std::max(s.width(), m_least));
    return s;
}

QSize ValueLabel::sizeHint() const
{
    QSize s = QLabel::sizeHint();
    s.setWidth(std::max(s.width(), m_least));
    return s;
}
