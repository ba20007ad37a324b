#pragma once

#include <QString>

class QLabel;
class QWidget;

// The bold title line, a little larger than the window's text, at the top of a window's page.
QLabel *windowHeading(const QString &text, QWidget *parent);
