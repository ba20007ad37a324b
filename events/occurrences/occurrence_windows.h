#pragma once

#include "events/forms/event_form_config.h"

#include <QDialog>

class DateEdit;
class EventForm;

// The occurrences and warnings of the current employee ("TForm28", "TForm74") and the period of
// the occurrences to print ("TForm30").
namespace Occurrences {

EventFormConfig occurrenceForm();
EventFormConfig warningForm();
// "Localiza" of the occurrences: the occurrence of a date typed in the input box.
void localiza(EventForm &window);

void registraJanelas();

} // namespace Occurrences

// "Período da ocorrência": "Fecha" hands the two dates to the working context once they make a
// period; closing in any other way leaves them as they were.
class TForm30 : public QDialog {
    Q_OBJECT
public:
    explicit TForm30(QWidget *parent = nullptr);

    DateEdit *De = nullptr;
    DateEdit *Ate = nullptr;

    void Fecha();

protected:
    void showEvent(QShowEvent *event) override;
};
