/*
 * Evaluates the typed calculation at each change of the text and shows the value, or the reason
 * there is none, in the same label. Calculator does the parsing and arithmetic; evaluate only
 * shapes the number. As result() returns whatever the label shows, it can be a refusal as well as
 * a number.
 */
#include "attendance/payroll/calculator_popup.h"

#include "employees/registers/calculator.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

CalculatorPopup::CalculatorPopup(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Calculadora"));
    auto *layout = new QVBoxLayout(this);
    m_expression = new QLineEdit(this);
    m_expression->setPlaceholderText(QStringLiteral("ex.: 3000 / 30 * 22"));
    m_result = new QLabel(this);
    m_result->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_result->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    auto *close = new QPushButton(QStringLiteral("Fecha"), this);
    layout->addWidget(m_expression);
    layout->addWidget(m_result);
    layout->addWidget(close);
    connect(m_expression, &QLineEdit::textChanged, this, &CalculatorPopup::evaluate);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    resize(260, 110);
}

void CalculatorPopup::evaluate()
{
    // A blank field clears the label instead of showing a refusal.
    if (m_expression->text().trimmed().isEmpty()) {
        m_result->clear();
        return;
    }
    QString why;
    const auto value = Calculator::evaluate(m_expression->text(), &why);
    if (!value) {
        m_result->setText(why);
        return;
    }
    // Six decimals at most, and no trailing zeros past the cents.
    QString text = value->text(1, 6);
    // "12.500000" ends as "12.50": the point is at index 2, and at length 5 the test 2 < 5 - 3
    // fails.
    while (text.endsWith(QLatin1Char('0')) && text.indexOf(QLatin1Char('.')) < text.size() - 3)
        text.chop(1);
    m_result->setText(text);
}

QString CalculatorPopup::result() const
{
    return m_result->text();
}
