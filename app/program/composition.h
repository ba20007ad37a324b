#pragma once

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

} // namespace Program
