/*
 * Lays out one radio button per item and uses the item's index as its button id, so the checked id
 * leads straight to the stored value. Only a click emits edited; setValue does not.
 */
#include "platform/widgets/choices/radio_choice.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QGridLayout>
#include <QRadioButton>

RadioChoice::RadioChoice(const QString &title, const QList<Item> &items, int columns, QWidget *parent)
    : QGroupBox(title, parent)
    , m_group(new QButtonGroup(this))
    , m_items(items)
{
    auto *layout = new QGridLayout(this);
    // Without a column count all buttons share one row; with two columns, item 3 lands in row 1,
    // column 1.
    const int perRow = columns > 0 ? columns : int(items.size());
    for (int i = 0; i < items.size(); ++i) {
        auto *b = new QRadioButton(items[i].text, this);
        m_group->addButton(b, i);
        layout->addWidget(b, i / perRow, i % perRow);
    }
    connect(m_group, &QButtonGroup::idClicked, this, &RadioChoice::edited);
}

QVariant RadioChoice::value() const
{
    const int id = m_group->checkedId();
    if (id < 0)
        return QVariant(QMetaType(QMetaType::QString));
    return m_items[id].stored;
}

void RadioChoice::setValue(const QVariant &v)
{
    const QString s = v.isNull() ? QString() : v.toString();
    // An exclusive group will not let its checked button be unchecked, which an empty or unlisted
    // value needs.
    m_group->setExclusive(false);
    for (int i = 0; i < m_items.size(); ++i)
        m_group->button(i)->setChecked(!s.isEmpty() && m_items[i].stored == s);
    m_group->setExclusive(true);
}
