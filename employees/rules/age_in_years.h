#pragma once

#include <QDate>

// `IdadeEmAnos`: the age in years as the family-allowance dialog counts it. The years are the
// days lived over 365.6 with two decimals; the two decimals, as months, round up to a whole year
// when they make twelve, so a child counts 14 from about 13.955 years. An empty birth date or one
// after `today` gives 0.
int IdadeEmAnos(const QDate &birth, const QDate &today);
