#include "platform/widgets/checks/period_check.h"

#include "platform/base/dialogs.h"
#include "platform/base/period_text.h"
#include "platform/widgets/checks/field_caption.h"
#include "platform/widgets/editors/date_edit.h"

namespace {

bool refuse(DateEdit *field, const QString &message, QWidget *parent)
{
    Dialogs::information(message, parent);
    field->setFocus();
    field->selectAll();
    return false;
}

QString captionOr(const DateEdit *field, const QString &otherwise)
{
    const QString caption = fieldCaption(field);
    return caption.isEmpty() ? otherwise : caption;
}

} // namespace

bool dateGiven(DateEdit *date, QWidget *parent, const QString &message)
{
    // A date with a blank anywhere ("30/1_/____") is no date, whatever its first character.
    return date->date().isValid() || refuse(date, message, parent);
}

bool periodGiven(DateEdit *from, DateEdit *to, QWidget *parent, const QString &message)
{
    if (!from->date().isValid())
        return refuse(from, message, parent);
    if (!to->date().isValid())
        return refuse(to, message, parent);
    if (to->date() < from->date())
        return refuse(to,
                      endBeforeStartText(captionOr(from, QStringLiteral("Data inicial")), from->date(),
                                         captionOr(to, QStringLiteral("Data final")), to->date()),
                      parent);
    return true;
}
