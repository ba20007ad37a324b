#pragma once

#include <QLineEdit>
#include <QVariant>

// An amount typed with a fixed number of decimals. Both ',' and '.' type the decimal separator,
// so the clerk never has to think about which one the program uses.
class MoneyEdit : public QLineEdit {
    Q_OBJECT
    Q_PROPERTY(QVariant value READ value WRITE setValue NOTIFY edited USER true)
public:
    explicit MoneyEdit(QWidget *parent = nullptr);

    void setDecimals(int decimals);
    int decimals() const { return m_decimals; }
    // The program's decimal separator ('.' unless set otherwise).
    void setDecimalSeparator(QChar c);
    QChar decimalSeparator() const { return m_separator; }

    // The amount as a double, or a null QVariant when the field is empty.
    QVariant value() const;
    void setValue(const QVariant &v);

signals:
    void edited();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    void updateValidator();
    QString format(double v) const;

    int m_decimals = 2;
    QChar m_separator = QLatin1Char('.');
};
