#pragma once

#include "employees/registers/register_config.h"

class QWidget;

// The job-function register `TForm2` and the unit register `TCadastraUnidades`: register
// windows whose new names are carried into the employees (and, for functions, into the courses
// per function and the raise history).
namespace JobFunctions {

const RegisterConfig &tform2();
void abreTForm2(QWidget *parent = nullptr);

// Leaving the initial salary: a function without a salary takes the initial one.
void salarioInicialLeft(class RegisterWindow &window);

} // namespace JobFunctions

namespace Units {

const RegisterConfig &tcadastraUnidades();
void abreTCadastraUnidades(QWidget *parent = nullptr);

} // namespace Units

namespace JobFunctions {

// Makes the main window's commands reach `TForm2` and `TCadastraUnidades`.
void registraJanelas();

} // namespace JobFunctions
