#pragma once

class QWidget;

// A report is made on the GUI thread: the clicks a clerk makes on its window meanwhile (the second
// half of a double click on "Gera PDF", an impatient second click) reach the window only when the
// report is done, and would each make it again. The report output routine marks the end of every
// output; for a double-click interval after it, a mouse press on a button of that window does
// nothing. Buttons pressed later, and the keyboard, work as always.
namespace OutputClicks {

// The output for `parent`'s window has just ended (printed, previewed or refused).
void ended(QWidget *parent);

} // namespace OutputClicks
