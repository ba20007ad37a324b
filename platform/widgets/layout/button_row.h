#pragma once

#include <QList>
#include <QStringList>

class QBoxLayout;
class QPushButton;
class QWidget;

// Buttons at the right end of `row`, in the order given. None is the default button, so Enter
// moves between the fields instead of pressing one.
QList<QPushButton *> addButtons(QBoxLayout *row, const QStringList &captions, QWidget *parent);

// The same on a row of their own, added at the end of `into`.
QList<QPushButton *> addButtonRow(QBoxLayout *into, const QStringList &captions, QWidget *parent);
