#include "platform/widgets/checks/period_check.h"

#include "platform/base/dialogs.h"
#include "platform/base/period_text.h"
#include "platform/widgets/checks/field_caption.h"
#include "platform/widgets/editors/date_edit.h"

#include <QFormLayout>
#include <QGridLayout>
#include <QLabel>
#include <QLayout>
#include <QStringList>

namespace {

bool refuse(DateEdit *field, const QString &message, QWidget *parent)
{
    Dialogs::information(message, parent);
    field->setFocus();
    field->selectAll();
    return false;
}

// Where `w` sits: the layout that holds it and its index there.
bool layoutHolding(QLayout *layout, const QObject *w, QLayout **holder, int *index)
{
    for (int i = 0; layout && i < layout->count(); ++i) {
        QLayoutItem *item = layout->itemAt(i);
        if (item->widget() == w || item->layout() == w) {
            *holder = layout;
            *index = i;
            return true;
        }
        if (item->layout() && layoutHolding(item->layout(), w, holder, index))
            return true;
    }
    return false;
}

QLabel *labelOfItem(QLayoutItem *item) { return item ? qobject_cast<QLabel *>(item->widget()) : nullptr; }

// The label shown before the item `index` of `layout`: on its left in a grid's row (or over it) or
// a form's row, before it in a row of widgets; searched outwards when the item opens its row.
QLabel *labelBeforeItem(QLayout *layout, int index)
{
    while (layout) {
        if (auto *grid = qobject_cast<QGridLayout *>(layout)) {
            int row = 0, column = 0, rowSpan = 0, columnSpan = 0;
            grid->getItemPosition(index, &row, &column, &rowSpan, &columnSpan);
            for (int c = column - 1; c >= 0; --c)
                if (QLabel *l = labelOfItem(grid->itemAtPosition(row, c)))
                    return l;
            // A caption over the field, in the row above.
            if (row > 0)
                if (QLabel *l = labelOfItem(grid->itemAtPosition(row - 1, column)))
                    return l;
        } else if (auto *form = qobject_cast<QFormLayout *>(layout)) {
            int row = 0;
            QFormLayout::ItemRole role = QFormLayout::LabelRole;
            form->getItemPosition(index, &row, &role);
            if (role == QFormLayout::FieldRole)
                if (QLabel *l = labelOfItem(form->itemAt(row, QFormLayout::LabelRole)))
                    return l;
        } else {
            for (int i = index - 1; i >= 0; --i)
                if (QLabel *l = labelOfItem(layout->itemAt(i)))
                    return l;
        }
        // Nothing before it in its own row: the row itself may follow a label.
        auto *outer = qobject_cast<QLayout *>(layout->parent());
        if (!outer)
            return nullptr;
        int at = 0;
        QLayout *holder = nullptr;
        if (!layoutHolding(outer, layout, &holder, &at))
            return nullptr;
        layout = holder;
        index = at;
    }
    return nullptr;
}

// The caption the clerk reads beside a date: the label that names it, else the one before it.
QString dateCaption(const DateEdit *field)
{
    const QString named = fieldCaption(field);
    if (!named.isEmpty())
        return named;
    QWidget *window = field->window();
    QLayout *holder = nullptr;
    int index = 0;
    if (!window->layout() || !layoutHolding(window->layout(), field, &holder, &index))
        return {};
    const QLabel *label = labelBeforeItem(holder, index);
    return label ? labelCaption(label) : QString();
}

// The word between a period's two dates ("Período de __ a __") names no date of its own.
bool isConnective(const QString &caption)
{
    static const QStringList words{QStringLiteral("a"), QStringLiteral("à"), QStringLiteral("e"), QStringLiteral("até"),
                                   QStringLiteral("ate")};
    return caption.isEmpty() || words.contains(caption, Qt::CaseInsensitive);
}

QString reversedText(DateEdit *from, DateEdit *to)
{
    const QString start = dateCaption(from), end = dateCaption(to);
    if (!isConnective(start) && !isConnective(end) && start != end)
        return endBeforeStartText(start, from->date(), end, to->date());
    if (!isConnective(start))
        return reversedPeriodText(start, from->date(), to->date());
    return endBeforeStartText(QStringLiteral("Data inicial"), from->date(), QStringLiteral("Data final"), to->date());
}

} // namespace

bool dateGiven(DateEdit *date, QWidget *parent, const QString &message)
{
    // A date with a blank anywhere ("30/1_/____") is no date, whatever its first character.
    return date->date().isValid() || refuse(date, message, parent);
}

bool dateGiven(DateEdit *date, QWidget *parent)
{
    const QString caption = dateCaption(date);
    return dateGiven(date, parent,
                     caption.isEmpty() ? QStringLiteral("Informe a data!")
                                       : QStringLiteral("\"%1\": informe uma data válida.").arg(caption));
}

bool periodGiven(DateEdit *from, DateEdit *to, QWidget *parent, const QString &message)
{
    if (!from->date().isValid())
        return refuse(from, message, parent);
    if (!to->date().isValid())
        return refuse(to, message, parent);
    if (to->date() < from->date())
        return refuse(to, reversedText(from, to), parent);
    return true;
}
