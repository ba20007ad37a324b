#pragma once

#include <QString>

class QComboBox;

// Filling a listing window's company and sector lists when it is shown: the names in order plus
// the "all" entry ("Todas as empresas", "Todos os setores"), first or last as the window's layout
// has it, and the list's text preset to the "all" entry. The lists stay editable: a name typed by
// hand filters on exactly that name. A list that cannot be read keeps only its "all" entry.
// None: a list that always names one (its first entry chosen), without an "all" entry.
enum class AllEntryAt { First, Last, None };

void fillCompanyList(QComboBox *box, AllEntryAt at = AllEntryAt::First);
void fillSectorList(QComboBox *box, AllEntryAt at = AllEntryAt::First);
// Any list: the first column of `sql` (a fixed statement) plus `allEntry`.
void fillFilterList(QComboBox *box, const QString &sql, const QString &allEntry, AllEntryAt at = AllEntryAt::First);
