#pragma once

class QGroupBox;
class QRadioButton;
class QWidget;

// The "Ordenar ...." box of the payroll windows: by Matrícula, chosen at first, or by Nome. The two
// buttons are handed back through `porMatricula` and `porNome`.
QGroupBox *orderBox(QWidget *parent, QRadioButton **porMatricula, QRadioButton **porNome);
