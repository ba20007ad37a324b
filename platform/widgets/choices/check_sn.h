#pragma once

#include <QCheckBox>
#include <QVariant>

// A check box over a one-character flag: "S" ticked, "N" not (other pairs can be set).
class CheckSN : public QCheckBox {
    Q_OBJECT
    Q_PROPERTY(QVariant value READ value WRITE setValue NOTIFY edited USER true)
public:
    explicit CheckSN(const QString &text = QString(), QWidget *parent = nullptr);
    // For forms made in Designer, which give the parent alone.
    explicit CheckSN(QWidget *parent) : CheckSN(QString(), parent) {}

    void setValues(const QString &checked, const QString &unchecked);
    QVariant value() const;
    // Anything but the ticked value shows the box unticked.
    void setValue(const QVariant &v);

signals:
    void edited();

private:
    QString m_checked = QStringLiteral("S");
    QString m_unchecked = QStringLiteral("N");
};
