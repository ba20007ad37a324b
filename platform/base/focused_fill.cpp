/*
 * Selects the text of a field that was just filled, provided the field or its focus proxy has the
 * focus. A spin box is selected once; a line edit, or the one inside an editable combo box, is
 * selected at once and again from a zero timer.
 */
#include "platform/base/focused_fill.h"

#include <QAbstractSpinBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QTimer>

namespace {

QLineEdit *textOf(QWidget *field)
{
    if (auto *edit = qobject_cast<QLineEdit *>(field))
        return edit;
    if (auto *combo = qobject_cast<QComboBox *>(field))
        return combo->lineEdit();
    return nullptr;
}

bool focused(QWidget *field)
{
    return field->hasFocus() || (field->focusProxy() && field->focusProxy()->hasFocus());
}

} // namespace

void selectFilledValue(QWidget *field)
{
    if (!field || !focused(field))
        return;
    if (auto *spin = qobject_cast<QAbstractSpinBox *>(field)) {
        spin->selectAll();
        return;
    }
    QLineEdit *edit = textOf(field);
    if (!edit)
        return;
    edit->selectAll();
    QPointer<QLineEdit> guard(edit);
    const QString filled = edit->text();
    // The second selection is skipped if the focus left, the text changed or something is already
    // selected.
    QTimer::singleShot(0, edit, [guard, filled] {
        if (guard && guard->hasFocus() && guard->text() == filled && !guard->hasSelectedText())
            guard->selectAll();
    });
}
