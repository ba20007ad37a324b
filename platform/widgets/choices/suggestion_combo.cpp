/*
 * Offers stored texts under an editable field whose value is whatever text it shows, listed or
 * not. Entering the field calls refill, which asks the provider and swaps the list through
 * replaceItems without touching the typed text. Both typing and picking a row emit edited.
 */
#include "platform/widgets/choices/suggestion_combo.h"

#include <QLineEdit>

SuggestionCombo::SuggestionCombo(QWidget *parent)
    : QComboBox(parent)
{
    setEditable(true);
    // Otherwise pressing Enter would add the typed text to the list.
    setInsertPolicy(QComboBox::NoInsert);
    connect(lineEdit(), &QLineEdit::textEdited, this, &SuggestionCombo::edited);
    connect(this, qOverload<int>(&QComboBox::activated), this, &SuggestionCombo::edited);
}

void SuggestionCombo::setItemProvider(ItemProvider provider)
{
    m_provider = std::move(provider);
}

void SuggestionCombo::setInitialItems(const QStringList &items)
{
    replaceItems(items);
}

void SuggestionCombo::replaceItems(const QStringList &items)
{
    // Kept because clear() also empties the edit text and adding items can select the first one.
    const QString typed = currentText();
    blockSignals(true);
    clear();
    addItems(items);
    setEditText(typed);
    blockSignals(false);
}

void SuggestionCombo::refill()
{
    if (!m_provider)
        return;
    // A list that cannot be read keeps what it offered; the field still takes any text.
    if (const std::optional<QStringList> items = m_provider()) {
        QStringList offered;
        for (const QString &v : *items)
            if (!v.isEmpty())
                offered.append(v);
        replaceItems(offered);
    }
}

void SuggestionCombo::focusInEvent(QFocusEvent *event)
{
    // Refilled before the base class handles the focus, so the list is already current.
    refill();
    QComboBox::focusInEvent(event);
}

QVariant SuggestionCombo::value() const
{
    const QString t = currentText();
    return t.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(t);
}

void SuggestionCombo::setValue(const QVariant &v)
{
    blockSignals(true);
    setEditText(v.isNull() ? QString() : v.toString());
    blockSignals(false);
}
