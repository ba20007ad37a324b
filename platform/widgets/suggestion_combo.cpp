/*
 * An editable list that refills itself from the database whenever it takes the focus. refill()
 * reads the values and replaceItems() swaps them in; the text, not the chosen row, is the value.
 * Both replaceItems() and setValue() block signals, so edited() stays silent for them.
 */
#include "widgets/suggestion_combo.h"

#include "database/connection.h"

#include <QLineEdit>
#include <QRegularExpression>
#include <QSqlQuery>

namespace {

bool plainName(const QString &s)
{
    // Table and column names cannot be bound as query parameters and go into the SQL as text, so
    // only letters, digits and underscores pass.
    static const QRegularExpression re(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    return re.match(s).hasMatch();
}

} // namespace

SuggestionCombo::SuggestionCombo(QWidget *parent)
    : QComboBox(parent)
{
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
    connect(lineEdit(), &QLineEdit::textEdited, this, &SuggestionCombo::edited);
    connect(this, qOverload<int>(&QComboBox::activated), this, &SuggestionCombo::edited);
}

void SuggestionCombo::setSource(const QString &table, const QString &column)
{
    // An empty table means a fixed list that is never refilled.
    Q_ASSERT(table.isEmpty() || (plainName(table) && plainName(column)));
    m_table = table;
    m_column = column;
}

void SuggestionCombo::setInitialItems(const QStringList &items)
{
    // With a source set, these last until the next refill().
    replaceItems(items);
}

void SuggestionCombo::setMaxLength(int n)
{
    lineEdit()->setMaxLength(n);
}

void SuggestionCombo::replaceItems(const QStringList &items)
{
    // clear() empties the text as well, and adding to an empty list selects its first item, so the
    // typed text is saved and put back.
    const QString typed = currentText();
    blockSignals(true);
    clear();
    addItems(items);
    setEditText(typed);
    blockSignals(false);
}

void SuggestionCombo::refill()
{
    // Checked again because Q_ASSERT vanishes from release builds.
    if (m_table.isEmpty() || !plainName(m_table) || !plainName(m_column))
        return;
    QStringList items;
    QSqlQuery q(Connection::main());
    q.setForwardOnly(true);
    if (q.exec(QStringLiteral("SELECT DISTINCT %1 FROM %2 ORDER BY %1").arg(m_column, m_table))) {
        while (q.next()) {
            const QString v = q.value(0).toString();
            // A NULL reads as an empty string and is left out too.
            if (!v.isEmpty())
                items.append(v);
        }
    }
    // After a failed query the list ends up empty, but the typed text stays.
    replaceItems(items);
}

void SuggestionCombo::focusInEvent(QFocusEvent *event)
{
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
