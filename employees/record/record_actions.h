#pragma once

class EmployeeRecord;
class QWidget;

// Field rules of the record that other windows run again on the current employee.
namespace RecordActions {

// `TForm1.XDBDateEdit30Exit`: a dismissal inside the stability period is refused ("Empregado
// estável de ... até ...", the date removed); an employee with a stability period gets a
// termination row when it has none.
void desligamentoSaiu(EmployeeRecord &record, QWidget *parent = nullptr);

// Salary and salary in words from the registered job function in `cargo` (nothing when the
// function is not registered).
void salarioDaFuncao(EmployeeRecord &record);
// Leaving "Cargo inicial": an employee without a function takes the initial one.
void cargoInicialSaiu(EmployeeRecord &record);
// Leaving "Salário inicial": an employee without a salary takes the initial one.
void salarioInicialSaiu(EmployeeRecord &record);
// Leaving the admission date: the registration date follows it when empty; contract dates.
void admissaoSaiu(EmployeeRecord &record);
// The small button beside "Data registro": the registration date from the admission again.
void dataRegistroDeNovo(EmployeeRecord &record);

// Weekly timetable: a time left as "00:00" is cleared; a start time left empty clears the day's
// hour-bank flag. `weekday` 1..7, `slot` 0 start, 1 break start, 2 break end, 3 end.
void horarioSaiu(EmployeeRecord &record, int weekday, int slot);
// "Registra os horários padrão pré-definidos.": the head office's times on every working day.
void semanaPadrao(EmployeeRecord &record);
// "Remove todos os horários."
void limpaHorarios(EmployeeRecord &record);

// Timetable field name: horario(2, 0) is "HD2".
const char *slotPrefix(int slot);

} // namespace RecordActions
