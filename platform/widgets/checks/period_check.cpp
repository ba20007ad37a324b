#include "platform/widgets/checks/period_check.h"

#include "platform/base/dialogs.h"
#include "platform/base/period_text.h"
#include "platform/widgets/checks/field_caption.h"
#include "platform/widgets/checks/refusal_on_leave.h"
#include "platform/widgets/editors/date_edit.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QRegularExpression>
#include <QStringList>

namespace {

bool refuse(DateEdit *field, const QString &message, QWidget *parent)
{
    Dialogs::information(message, parent);
    focusRefusedField(field);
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

// A caption is a label, or the tick that a date beside it belongs to ("Não gerar ... no período de").
QWidget *labelOfItem(QLayoutItem *item)
{
    QWidget *w = item ? item->widget() : nullptr;
    return qobject_cast<QLabel *>(w) || qobject_cast<QCheckBox *>(w) ? w : nullptr;
}

QString captionOf(const QWidget *caption)
{
    if (const auto *label = qobject_cast<const QLabel *>(caption))
        return labelCaption(label);
    QString text = static_cast<const QCheckBox *>(caption)->text();
    text.remove(QRegularExpression(QStringLiteral("&(?!&)")));
    return text.simplified();
}

// The label shown before the item `index` of `layout`: on its left in a grid's row (or over it) or
// a form's row, before it in a row of widgets; searched outwards when the item opens its row.
QWidget *labelBeforeItem(QLayout *layout, int index)
{
    while (layout) {
        if (auto *grid = qobject_cast<QGridLayout *>(layout)) {
            int row = 0, column = 0, rowSpan = 0, columnSpan = 0;
            grid->getItemPosition(index, &row, &column, &rowSpan, &columnSpan);
            for (int c = column - 1; c >= 0; --c)
                if (QWidget *l = labelOfItem(grid->itemAtPosition(row, c)))
                    return l;
            // A caption over the field, in the row above.
            if (row > 0)
                if (QWidget *l = labelOfItem(grid->itemAtPosition(row - 1, column)))
                    return l;
        } else if (auto *form = qobject_cast<QFormLayout *>(layout)) {
            int row = 0;
            QFormLayout::ItemRole role = QFormLayout::LabelRole;
            form->getItemPosition(index, &row, &role);
            if (role == QFormLayout::FieldRole)
                if (QWidget *l = labelOfItem(form->itemAt(row, QFormLayout::LabelRole)))
                    return l;
        } else {
            for (int i = index - 1; i >= 0; --i)
                if (QWidget *l = labelOfItem(layout->itemAt(i)))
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

// The caption the clerk reads beside a date: the label that names it, else the one before it in
// its row; a date that opens a row of its own widget (a period's two dates and its "Todos") takes
// the caption of that row.
QString dateCaption(const DateEdit *field)
{
    const QWidget *w = field;
    while (w && !w->isWindow()) {
        const QString named = fieldCaption(w);
        if (!named.isEmpty())
            return named;
        QWidget *container = w->parentWidget();
        QLayout *holder = nullptr;
        int index = 0;
        if (!container || !container->layout() || !layoutHolding(container->layout(), w, &holder, &index))
            return {};
        if (const QWidget *label = labelBeforeItem(holder, index))
            return captionOf(label);
        w = container;
    }
    return {};
}

// The word between a period's two dates ("Período de __ a __") names no date of its own.
bool isConnective(const QString &caption)
{
    static const QStringList words{QStringLiteral("a"), QStringLiteral("à"), QStringLiteral("e"), QStringLiteral("até"),
                                   QStringLiteral("ate")};
    return caption.isEmpty() || words.contains(caption, Qt::CaseInsensitive);
}

// Whether the clerk sees another date in the window than the period's own two: then "Informe o
// período!" alone would not say which one to type.
bool windowHasOtherDates(DateEdit *from, DateEdit *to)
{
    QWidget *window = from->window();
    const auto dates = window->findChildren<DateEdit *>();
    for (DateEdit *d : dates)
        if (d != from && d != to && d->isVisibleTo(window))
            return true;
    return false;
}

// The name of a period that one caption heads: the caption without its "de"; a period captioned
// only "Período" inside a frame goes by the frame's title (one window may hold several such
// frames); empty for a window's main period, captioned "Período" alone or not at all.
QString periodNameOf(DateEdit *from)
{
    const QString caption = dateCaption(from);
    if (isConnective(caption))
        return {};
    const QString name = periodName(caption);
    if (name.compare(QStringLiteral("Período"), Qt::CaseInsensitive) != 0)
        return name;
    for (const QWidget *w = from->parentWidget(); w && !w->isWindow(); w = w->parentWidget())
        if (const auto *frame = qobject_cast<const QGroupBox *>(w); frame && !frame->title().trimmed().isEmpty())
            return frame->title().simplified();
    return {};
}

// What an empty or half-typed date of the period tells the clerk: the plain text where the
// period is the window's only date, else the period (or the date) named by its caption.
QString missingText(DateEdit *from, DateEdit *to, DateEdit *missing, const QString &plain)
{
    if (!windowHasOtherDates(from, to))
        return plain;
    const QString start = dateCaption(from), end = dateCaption(to);
    if (!isConnective(start) && !isConnective(end) && start != end)
        return QStringLiteral("\"%1\": informe uma data válida.").arg(missing == from ? start : end);
    const QString name = periodNameOf(from);
    return name.isEmpty() ? plain : QStringLiteral("Informe o período \"%1\"!").arg(name);
}

QString reversedText(DateEdit *from, DateEdit *to)
{
    const QString start = dateCaption(from), end = dateCaption(to);
    if (!isConnective(start) && !isConnective(end) && start != end)
        return endBeforeStartText(start, from->date(), end, to->date());
    if (!isConnective(start)) {
        const QString name = periodNameOf(from);
        return reversedPeriodText(name.isEmpty() ? start : name, from->date(), to->date());
    }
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

bool periodGiven(DateEdit *from, DateEdit *to, QWidget *parent)
{
    for (DateEdit *date : {from, to})
        if (!date->date().isValid())
            return refuse(date, missingText(from, to, date, QStringLiteral("Informe o período!")), parent);
    return periodGiven(from, to, parent, QString());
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

bool periodFilters(DateEdit *from, DateEdit *to, QWidget *parent, std::pair<QDate, QDate> &told,
                   const QString &reversedMessage)
{
    if (!from->isAcceptable() || !to->isAcceptable())
        return false;
    const std::pair<QDate, QDate> typed{from->date(), to->date()};
    if (!typed.first.isValid() || !typed.second.isValid() || typed.second >= typed.first) {
        told = {};
        return true;
    }
    if (told != typed) {
        told = typed;
        refuse(to, reversedMessage.isEmpty() ? reversedText(from, to) : reversedMessage, parent);
    }
    return false;
}
