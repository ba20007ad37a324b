#pragma once

#include <QLabel>

// A label that shows a row's value (a name, a number, an amount). It keeps `least` pixels while
// empty, so the window does not move as rows are read, and still asks for the width of what it
// shows: a plain minimum width would let the layout squeeze a longer value to it and cut it.
class ValueLabel : public QLabel {
public:
    ValueLabel(int least, QWidget *parent);

    QSize minimumSizeHint() const override;
    QSize sizeHint() const override;

private:
    int m_least;
};
