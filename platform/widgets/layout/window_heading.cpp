/*
 * Builds a label whose own font is made bold and three points larger.
 */
#include "platform/widgets/layout/window_heading.h"

#include <QLabel>

QLabel *windowHeading(const QString &text, QWidget *parent)
{
    auto *heading = new QLabel(text, parent);
    QFont f = heading->font();
    f.setBold(true);
    f.setPointSize(f.pointSize() + 3);
    heading->setFont(f);
    return heading;
}
