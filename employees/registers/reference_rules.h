#pragma once

#include <QString>

class RegisterWindow;

// What some reference registers add to the common pattern.
namespace Registers {

// Currencies: changing the code of a stored currency posts it at once; a code that another
// currency already has is refused with "Já cadastrada" and the grid goes to that currency.
void addCurrencyCodeRule(RegisterWindow &window);
// The rule itself, as run when the code edit is left (`codeOnEnter` = the code when it was entered).
void currencyCodeLeft(RegisterWindow &window, const QString &codeOnEnter);

// Chart of accounts: leaving the type with anything but "C" or "D" makes it "D".
void addAccountTypeRule(RegisterWindow &window);
void accountTypeLeft(RegisterWindow &window);

// Holidays: a "dd/mm" that is a day of some year (29/02 is one); otherwise why it is refused.
QString holidayDayRefusal(const QString &diaMes);

// Termination rubrics: the button "I" adds the standard rubrics that are missing.
void addStandardRubricsButton(RegisterWindow &window);
void insertStandardRubricsInto(RegisterWindow &window);

} // namespace Registers
