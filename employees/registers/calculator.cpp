/*
 * Works out arithmetic typed as text and puts the result into an amount edit. The parser is a
 * recursive descent in one pass: a sum is made of products, a product of factors, and a factor is
 * a signed factor, a parenthesised sum or a number, which gives * and / their precedence over +
 * and -. Syntax errors travel up as std::invalid_argument and arithmetic ones as Money::Error, and
 * parse() turns both into a message. The button asks for the expression, has it evaluated and
 * rounds only the final value.
 */
#include "employees/registers/calculator.h"

#include "platform/base/dialogs.h"
#include "platform/widgets/editors/money_edit.h"

#include <QBoxLayout>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLayout>
#include <QWidget>

namespace {

// Serves one evaluation: m_pos only moves forward, so a second parse on the same object would
// start where the first one stopped.
class Parser {
public:
    explicit Parser(const QString &text) : m_text(text) {}

    std::optional<Money::Exact> parse(QString *error)
    {
        try {
            Money::Exact value = sum();
            skipBlanks();
            // Text left over after a complete sum refuses the whole: in "2 3" the sum ends at 2.
            if (m_pos != m_text.size())
                return fail(error);
            return value;
        } catch (const Money::Error &) {
            if (error)
                *error = QStringLiteral("Cálculo impossível (divisão por zero).");
            return std::nullopt;
        } catch (const std::invalid_argument &) {
            return fail(error);
        }
    }

private:
    std::optional<Money::Exact> fail(QString *error) const
    {
        if (error)
            *error = QStringLiteral("Cálculo inválido: %1").arg(m_text);
        return std::nullopt;
    }

    void skipBlanks()
    {
        while (m_pos < m_text.size() && m_text.at(m_pos).isSpace())
            ++m_pos;
    }

    // Blanks before the character are consumed even when it does not match.
    bool take(QChar c)
    {
        skipBlanks();
        if (m_pos < m_text.size() && m_text.at(m_pos) == c) {
            ++m_pos;
            return true;
        }
        return false;
    }

    // The loop groups from the left, so "10-4-3" is (10-4)-3 = 3.
    Money::Exact sum()
    {
        Money::Exact value = product();
        for (;;) {
            if (take(QLatin1Char('+')))
                value += product();
            else if (take(QLatin1Char('-')))
                value -= product();
            else
                return value;
        }
    }

    Money::Exact product()
    {
        Money::Exact value = factor();
        for (;;) {
            if (take(QLatin1Char('*')))
                value *= factor();
            else if (take(QLatin1Char('/')))
                value /= factor();
            else
                return value;
        }
    }

    Money::Exact factor()
    {
        // A sign binds to the factor after it, before any product: "2*-3" gives -6 and "--2" gives
        // 2.
        if (take(QLatin1Char('-')))
            return -factor();
        if (take(QLatin1Char('+')))
            return factor();
        if (take(QLatin1Char('('))) {
            Money::Exact value = sum();
            if (!take(QLatin1Char(')')))
                throw std::invalid_argument("parenthesis");
            return value;
        }
        return number();
    }

    // Digits with at most one decimal separator, read as the exact decimal they spell.
    Money::Exact number()
    {
        skipBlanks();
        QString whole, decimals;
        bool separator = false;
        while (m_pos < m_text.size()) {
            const QChar c = m_text.at(m_pos);
            // isDigit() also accepts the digits of other scripts, hence the ASCII limit.
            if (c.isDigit() && c.unicode() < 128) {
                (separator ? decimals : whole) += c;
            } else if ((c == QLatin1Char(',') || c == QLatin1Char('.')) && !separator) {
                // A second separator ends the number, so there are no thousands separators:
                // "1.234,56" stops at the comma and parse() refuses the rest.
                separator = true;
            } else {
                break;
            }
            ++m_pos;
        }
        if (whole.isEmpty() && decimals.isEmpty())
            throw std::invalid_argument("number");
        // Eighteen digits fit a 64-bit integer, so toLongLong() below cannot overflow.
        if (whole.size() + decimals.size() > 18)
            throw std::invalid_argument("too long");
        Money::Exact value = Money::Exact((whole + decimals).toLongLong());
        // "12,5" was read as 125 with one decimal, so one division by 10 gives 12.5.
        for (int i = 0; i < decimals.size(); ++i)
            value /= 10;
        return value;
    }

    QString m_text;
    qsizetype m_pos = 0;
};

} // namespace

namespace Calculator {

std::optional<Money::Exact> evaluate(const QString &expression, QString *error)
{
    return Parser(expression).parse(error);
}

} // namespace Calculator

CalculatorButton::CalculatorButton(MoneyEdit *edit, QWidget *parent) : QToolButton(parent), m_edit(edit)
{
    setObjectName(edit->objectName() + QStringLiteral("Calculadora"));
    setText(QStringLiteral("="));
    setToolTip(QStringLiteral("Calculadora"));
    // Clicking the button leaves the focus where it was, so the click sets off no focus-out rule
    // of the edit.
    setFocusPolicy(Qt::NoFocus);
    connect(this, &QToolButton::clicked, this, &CalculatorButton::calculate);
}

CalculatorButton *CalculatorButton::attach(MoneyEdit *edit)
{
    QWidget *owner = edit->parentWidget();
    auto *button = new CalculatorButton(edit, owner);
    QLayout *layout = owner ? owner->layout() : nullptr;
    // The edit may sit in a nested layout of its window; find the one that holds it.
    QList<QLayout *> pending{layout};
    // Goes level by level, because indexOf() sees only the direct items of a layout.
    while (!pending.isEmpty()) {
        QLayout *l = pending.takeFirst();
        if (!l)
            continue;
        const int index = l->indexOf(edit);
        if (index >= 0) {
            auto *row = new QHBoxLayout;
            row->setContentsMargins(0, 0, 0, 0);
            if (auto *form = qobject_cast<QFormLayout *>(l)) {
                int r = -1;
                QFormLayout::ItemRole role;
                // The position has to be read before removeWidget(), after which the form no
                // longer knows the edit.
                form->getWidgetPosition(edit, &r, &role);
                form->removeWidget(edit);
                row->addWidget(edit);
                row->addWidget(button);
                row->addStretch();
                form->setLayout(r, role, row);
            } else if (auto *box = qobject_cast<QBoxLayout *>(l)) {
                box->insertWidget(index + 1, button);
                delete row;
            } else {
                delete row;
            }
            return button;
        }
        for (int i = 0; i < l->count(); ++i) {
            if (QLayout *child = l->itemAt(i)->layout())
                pending << child;
        }
    }
    return button;
}

void CalculatorButton::calculate()
{
    QString expression = m_edit->text().trimmed();
    if (!Dialogs::input(QStringLiteral("Calculadora"), QStringLiteral("Cálculo:"), expression, window()))
        return;
    if (expression.trimmed().isEmpty())
        return;
    QString why;
    const std::optional<Money::Exact> result = Calculator::evaluate(expression, &why);
    if (!result) {
        Dialogs::information(why, window());
        return;
    }
    // Half away from zero: with two decimals 1/8 becomes 0.13 and -1/8 becomes -0.13.
    m_edit->setValue(result->rounded(m_edit->decimals(), Money::Rounding::HalfAwayFromZero).toDouble());
    // As if typed: whatever watches the clerk's typing in the edit takes the new amount.
    emit m_edit->textEdited(m_edit->text());
}
