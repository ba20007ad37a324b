#pragma once

#include <QLineEdit>
#include <QVariant>

#include <functional>

// A text typed through a mask ("000.000.000-00" for a CPF) and kept with its literals. A place
// left blank is a space in the value, so a partly typed text keeps its shape; nothing typed at
// all is an empty field (NULL), never the bare literals.
class MaskedEdit : public QLineEdit {
    Q_OBJECT
    Q_PROPERTY(QVariant value READ value WRITE setValue NOTIFY edited USER true)
    Q_PROPERTY(QString refusal READ refusal)
public:
    // `qtMask` in Qt's notation, with '_' as the blank character.
    explicit MaskedEdit(const QString &qtMask, QWidget *parent = nullptr);

    QVariant value() const;
    void setValue(const QVariant &v);

    // A rule on the typed value: the reason it is refused, or an empty text. An empty field is
    // not checked. A refused text is told on leaving the field, headed by the field's caption,
    // and stays there.
    void setCheck(std::function<QString(const QString &value)> check);
    QString refusal() const;

signals:
    void edited();

protected:
    void focusOutEvent(QFocusEvent *event) override;

private:
    std::function<QString(const QString &)> m_check;
    bool m_warning = false;
};
