/*
 * Shows choices by text and holds them by stored value, with at most one extra row, tracked by
 * m_foreign, for a value the list lacks. Items come from the caller or from a provider that refill
 * reads; either way setItems rebuilds the rows and restores the value through setValue. Signals
 * are blocked meanwhile, so edited comes only from chosen, after the user picks a row.
 */
#include "platform/widgets/choices/choice_combo.h"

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
    const QVariant keep = value();
    blockSignals(true);
    clear();
    m_foreign = -1;
    for (const Item &i : items)
        addItem(i.text, i.stored);
    blockSignals(false);
    setValue(keep);
}

void ChoiceCombo::setItemProvider(ItemProvider provider)
{
    m_provider = std::move(provider);
    refill();
}

bool ChoiceCombo::refill()
{
    if (!m_provider)
        return true;
    const std::optional<QStringList> texts = m_provider();
    // No value is a failed read and keeps the rows; an empty list is a good read and goes on to
    // replace them.
    if (!texts)
        return false;
    QList<Item> items;
    for (const QString &t : *texts)
        if (!t.isEmpty())
            items.append({t, t});
    // The same items again: leave the list alone, so an open list or a highlighted row is kept.
    bool same = items.size() == count() - (m_foreign >= 0 ? 1 : 0);
    // Compares the provider's items with the rows, stepping over the foreign one, which the
    // provider does not know. With A, B and a foreign X in row 2, count() is 3, less one gives 2,
    // and rows 0 and 1 are compared.
    for (int i = 0, row = 0; same && i < items.size(); ++i, ++row) {
        if (row == m_foreign)
            ++row;
        same = itemText(row) == items[i].text && itemData(row).toString() == items[i].stored;
    }
    if (!same)
        setItems(items);
    return true;
}

void ChoiceCombo::chosen(int index)
{
    if (m_foreign >= 0 && index != m_foreign) {
        // The value from outside the list has been replaced by a real choice.
        const QString stored = itemData(index).toString();
        blockSignals(true);
        removeItem(m_foreign);
        m_foreign = -1;
        // Looked up by stored value, so the choice does not depend on where the removed row stood.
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
