#pragma once

#include <QLineEdit>
#include <QVariant>

// A clock time "HH:MM" kept as text (an empty field means no time). "24:00" is allowed: the
// timetables use it for the end of the day.
class TimeEdit : public QLineEdit {
    Q_OBJECT
    Q_PROPERTY(QVariant value READ value WRITE setValue NOTIFY edited USER true)
    Q_PROPERTY(QString refusal READ refusal)
public:
    explicit TimeEdit(QWidget *parent = nullptr);

    // "HH:MM" (a lone hour digit is padded: " 8:00" -> "08:00"), or a null QVariant when blank.
    QVariant value() const;
    void setValue(const QVariant &v);
    QString time() const;
    // True when the field is blank or holds a time of the day: hours up to 24, minutes up to 59,
    // "24:00" the end of the day (a lone hour digit is fine).
    bool isAcceptable() const;
    // Why the typing is no time ("25:99"); empty when it is acceptable.
    QString refusal() const;

    // The old toolkit's mask "!90:00" ('9' optional, '0' required digit) written for Qt.
    static QString qtMask();

signals:
    void edited();

protected:
    // A half-typed time is not dropped in silence: the clerk is told and stays here.
    void focusOutEvent(QFocusEvent *event) override;

private:
    bool m_warning = false;
};
