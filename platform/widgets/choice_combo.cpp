/*
 * Ties the shown choice to its stored value and gives a value the list lacks a temporary last row,
 * tracked by m_foreign. Both ways of filling the list end in setItems, which puts the previous
 * value back through setValue. Signals are blocked during these changes, so edited comes only from
 * chosen, when the user picks a row.
 */
#include "widgets/choice_combo.h"

#include "database/connection.h"

#include <QSqlQuery>

ChoiceCombo::ChoiceCombo(QWidget *parent)
    : QComboBox(parent)
{
    connect(this, qOverload<int>(&QComboBox::activated), this, &ChoiceCombo::chosen);
}

void ChoiceCombo::setItems(const QStringList &texts)
{
    QList<Item> items;
    for (const QString &t : texts)
        items.append({t, t});
    setItems(items);
}

void ChoiceCombo::setItems(const QList<Item> &items)
{
    // Read before clear() drops the selection; if the new list lacks this value, setValue adds it
    // back as the foreign row.
    const QVariant keep = value();
    blockSignals(true);
    clear();
    m_foreign = -1;
    for (const Item &i : items)
        addItem(i.text, i.stored);
    blockSignals(false);
    setValue(keep);
}

void ChoiceCombo::fillFromQuery(const QString &sql)
{
    QList<Item> items;
    QSqlQuery q(Connection::main());
    if (q.exec(sql)) {
        while (q.next()) {
            const QString v = q.value(0).toString();
            if (!v.isEmpty())
                items.append({v, v});
        }
    }
    setItems(items);
}

void ChoiceCombo::chosen(int index)
{
    if (m_foreign >= 0 && index != m_foreign) {
        // The value from outside the list has been replaced by a real choice.
        const QString stored = itemData(index).toString();
        blockSignals(true);
        removeItem(m_foreign);
        m_foreign = -1;
        setCurrentIndex(findData(stored));
        blockSignals(false);
    }
    emit edited();
}

QVariant ChoiceCombo::value() const
{
    if (currentIndex() < 0)
        return QVariant(QMetaType(QMetaType::QString));
    return itemData(currentIndex());
}

void ChoiceCombo::setValue(const QVariant &v)
{
    blockSignals(true);
    // The old foreign row goes first, so there is never more than one: with two items, an unlisted
    // value takes row 2 and m_foreign becomes 2.
    if (m_foreign >= 0) {
        removeItem(m_foreign);
        m_foreign = -1;
    }
    if (v.isNull() || v.toString().isEmpty()) {
        setCurrentIndex(-1);
    } else {
        int i = findData(v.toString());
        if (i < 0) {
            addItem(v.toString(), v.toString());
            i = m_foreign = count() - 1;
        }
        setCurrentIndex(i);
    }
    blockSignals(false);
}
