#pragma once

#include <QDate>
#include <QLineEdit>
#include <QVariant>

// A date typed as dd/mm/yyyy that may be left empty: a blank first character means "no date".
class DateEdit : public QLineEdit {
    Q_OBJECT
    Q_PROPERTY(QVariant value READ value WRITE setValue NOTIFY edited USER true)
    Q_PROPERTY(QString refusal READ refusal)
public:
    explicit DateEdit(QWidget *parent = nullptr);

    // The date, or a null QVariant when the field is empty. A text that is not a real date is
    // given back as typed, so that a field bound to a date refuses it and the row is not posted
    // with the date quietly left out.
    QVariant value() const;
    void setValue(const QVariant &v);
    QDate date() const;
    void setDate(const QDate &d);

    // True when the first character is a blank (nothing typed there).
    bool isBlank() const;
    // True when the field is blank or holds a complete, real date.
    bool isAcceptable() const;
    // Why the typing is no date ("31/02/2024" does not exist); empty when it is acceptable.
    QString refusal() const;

    // The old toolkit's mask "!99/99/0000" ('9' optional, '0' required digit) written for Qt.
    static QString qtMask();

signals:
    void edited();

protected:
    // A date that is not a real one is not dropped in silence: the clerk is told and stays here.
    void focusOutEvent(QFocusEvent *event) override;

private:
    bool m_warning = false;
};
