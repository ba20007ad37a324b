/*
 * Makes one button per caption and returns them in the same order, so a caller can pick each by
 * its caption's index.
 */
#include "platform/widgets/layout/button_row.h"

#include <QHBoxLayout>
#include <QPushButton>

QList<QPushButton *> addButtons(QBoxLayout *row, const QStringList &captions, QWidget *parent)
{
    // Added first, the stretch takes the spare width to the left of the buttons.
    row->addStretch();
    QList<QPushButton *> buttons;
    for (const QString &caption : captions) {
        auto *b = new QPushButton(caption, parent);
        b->setAutoDefault(false);
        row->addWidget(b);
        buttons << b;
    }
    return buttons;
}

QList<QPushButton *> addButtonRow(QBoxLayout *into, const QStringList &captions, QWidget *parent)
{
    auto *row = new QHBoxLayout;
    const QList<QPushButton *> buttons = addButtons(row, captions, parent);
    into->addLayout(row);
    return buttons;
}
