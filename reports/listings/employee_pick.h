#pragma once

class QComboBox;
class QLabel;
class QWidget;

// The employee button of a listing window: the chosen company goes into the working context, the
// employee picker opens on it, and the employee taken is looked for among those the main window
// shows: found, his name goes beside the button; not found, "Empregado não encontrado".
// `fromCurrent`: the working context first takes the main window's current employee.
void pickEmployee(QWidget *window, const QComboBox *companyList, QLabel *name, bool fromCurrent);

class ListingWindow;

// The "Empregado" choice of a listing window: "Todos" (chosen) or "Selecionado", which enables
// the employee button and the name beside it.
void addEmployeeChoice(ListingWindow &window, bool fromCurrent);
// Whether "Selecionado" is chosen.
bool employeeSelected(const ListingWindow &window);
