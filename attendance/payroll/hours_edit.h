#pragma once

#include <QLineEdit>

#include <optional>

// A quantity of hours of the month ("HHH:MM", up to 999:59) as the payroll row keeps it. The clerk
// may type whole hours ("10" is 010:00) or hours and minutes ("7:30"); anything else is refused
// on leaving, so that typed overtime is never paid as nothing.
class HoursEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit HoursEdit(QWidget *parent = nullptr);

    // `text` as the row keeps it ("010:00"); an empty text stays empty; nullopt when it is no
    // quantity of hours.
    static std::optional<QString> hoursText(const QString &text);

    // Why the typing is no quantity of hours; empty when it is one (or the field is empty).
    QString refusal() const;

protected:
    void focusOutEvent(QFocusEvent *event) override;

private:
    bool m_warning = false;
};
