#pragma once

#include <locale.h>

// The C library writes and reads numbers by its LC_NUMERIC locale, and Qt's application object
// sets every category from the environment: under pt_BR.UTF-8 a library that prints a double with
// printf (the spreadsheet writer's cells and page margins) writes "5,05", which spreadsheet
// programs refuse or misread. The program's own separators never follow the regional settings, so
// numbers handled by C code stay in the "C" locale; texts (LC_CTYPE) keep the user's.
namespace CNumbers {

// Puts LC_NUMERIC back to "C" for the whole process. Every program, test and benchmark runs it by
// itself as its application object is built; calling it again does no harm.
void keep();

// While it lives, the calling thread formats and reads numbers in the "C" locale whatever the
// process's locale is: a guard around a library call that prints numbers, so that one stays right
// even in a process that changed LC_NUMERIC after start.
class Scope {
public:
    Scope();
    ~Scope();
    Scope(const Scope &) = delete;
    Scope &operator=(const Scope &) = delete;

private:
    locale_t m_previous = nullptr;
};

} // namespace CNumbers
