#pragma once

class QApplication;
class TForm1;

// The composition root: what the program's entry point assembles, shared with the programs that
// start it under a test display (bench/snapshot). Only this folder knows every subsystem.
namespace Program {

// Before the main window: Qt's texts in Portuguese, the data module and the employee record
// (the record binds its tabs to the data module's datasets when the main window assembles it, so
// the module exists first; its tables open later, in the start-up sequence).
void prepare();

// Wires every subsystem's windows and the start-up's program update and PDF printer into the
// main window's commands.
void wire(TForm1 &window);

// The program from its splash to its end: the main window and its start-up sequence, the message
// loop, then the tear-down in the order things depend on each other (the main window, whose
// record tabs are bound to the data module's datasets, before the data module). Returns the exit
// status, also after a start that ended on a failure.
int run(QApplication &app);

} // namespace Program
