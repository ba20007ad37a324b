#pragma once

#include "employees/registers/register_config.h"

class QWidget;

namespace Registers {

// Creates the register window of `config`, shows it modally and releases it when it closes.
void openRegister(const RegisterConfig &config, QWidget *parent = nullptr);
// The same for one of the reference registers by its name ("TForm5"); false for an unknown name.
bool openReferenceRegister(const QString &className, QWidget *parent = nullptr);

} // namespace Registers

namespace Registers {

// Makes the main window's commands reach the reference registers ("TForm5", "TForm8", ...).
void registraJanelas();

} // namespace Registers
