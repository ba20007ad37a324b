#pragma once

#include <QLineEdit>
#include <QVariant>

// An amount typed with a fixed number of decimals. Either ',' or '.' types the decimals, so the
// clerk never has to think about which one the program uses, and the Brazilian form "2.150,50"
// is read as well; a text with no single reading is refused with its reason and stays as typed.
// When not being edited the amount shows the program's way ("2,150.50").
class MoneyEdit : public QLineEdit {
    Q_OBJECT
    Q_PROPERTY(QVariant value READ value WRITE setValue NOTIFY edited USER true)
    Q_PROPERTY(QString refusal READ refusal)
public:
    explicit MoneyEdit(QWidget *parent = nullptr);

    void setDecimals(int decimals);
    int decimals() const { return m_decimals; }
    // The program's decimal separator ('.' unless set otherwise); the other one groups thousands.
    void setDecimalSeparator(QChar c);
    QChar decimalSeparator() const { return m_separator; }

    // The amount as a double, or a null QVariant when the field is empty or holds no amount.
    QVariant value() const;
    void setValue(const QVariant &v);
    // Why the typed text is no amount; empty when it is one or the field is empty.
    QString refusal() const;

signals:
    void edited();

protected:
    void focusOutEvent(QFocusEvent *event) override;

private:
    QString format(double v) const;

    int m_decimals = 2;
    QChar m_separator = QLatin1Char('.');
    bool m_warning = false;
};
