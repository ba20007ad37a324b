#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;

// The small calculator of the payroll windows: the clerk types a calculation and sees its exact
// result; nothing is written anywhere.
class CalculatorPopup : public QDialog {
    Q_OBJECT
public:
    explicit CalculatorPopup(QWidget *parent = nullptr);
    QLineEdit *expression() const { return m_expression; }
    QString result() const;

private:
    void evaluate();
    QLineEdit *m_expression;
    QLabel *m_result;
};
