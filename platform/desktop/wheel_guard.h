#pragma once

#include <QObject>

// The mouse wheel changes a list, spin or date box only while that box has the focus. Over any
// other box it scrolls what holds the box (the record's page, a grid) as if the box were not
// there, and it gives the box no focus: a clerk scrolling down a page does not change the unit or
// start a row on the way. One guard serves the whole program.
class WheelGuard : public QObject {
public:
    // Installs the guard on the application, once.
    static void install();
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    using QObject::QObject;
};
