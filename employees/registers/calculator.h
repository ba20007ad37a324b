#pragma once

#include "platform/money/money.h"

#include <QString>
#include <QToolButton>

#include <optional>

class MoneyEdit;

namespace Calculator {

// The value of an arithmetic expression typed by the clerk: numbers with ',' or '.' as the
// decimal separator, + - * /, parentheses and a leading minus. Worked out exactly; nullopt with
// the reason for anything else (a division by zero included).
std::optional<Money::Exact> evaluate(const QString &expression, QString *error = nullptr);

} // namespace Calculator

// The small button beside an amount edit that works out a sum for it: the clerk types the
// calculation, and its result, rounded to the edit's decimals, becomes the edit's value as if typed.
class CalculatorButton : public QToolButton {
    Q_OBJECT
public:
    explicit CalculatorButton(MoneyEdit *edit, QWidget *parent = nullptr);

    // Places a button right after `edit` in its layout and returns it.
    static CalculatorButton *attach(MoneyEdit *edit);

    void calculate();

private:
    MoneyEdit *m_edit;
};
