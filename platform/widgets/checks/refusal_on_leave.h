#pragma once

#include <QString>

class QFocusEvent;
class QLineEdit;
class QWidget;

// What a typed field does when the user leaves it with a text it refuses (`why` not empty): the
// reason is shown once and the focus goes back to the field with the text selected, so what was
// typed is corrected rather than lost. A message box or a menu taking the focus is no reason to
// warn again; `warning` is the field's own flag that keeps its warning from repeating itself.
// When a mouse press moved the focus, the reason waits until that click has been handled and is
// dropped when the click told the clerk something itself (afterTheClick).
void warnRefusalOnLeave(QLineEdit *edit, const QFocusEvent *event, bool &warning, const QString &why);
// While a refused field is taking the focus back, the field the focus passed through was not
// really left: its leave check has nothing to say (watchLeave).
bool focusReturningToARefusal();
// Gives the focus back to a refused `field` where the clerk sees it: the tab or page that holds
// it is brought forward first, or the keys would go into a field hidden behind the tab the clerk
// clicked. A line edit's text is selected, ready to be typed over.
void focusRefusedField(QWidget *field);
