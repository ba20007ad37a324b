#pragma once

#include <QLineEdit>
#include <QVariant>

// A text typed through a mask ("000.000.000-00" for a CPF) and kept with its literals. A place
// left blank is a space in the value, so a partly typed text keeps its shape; nothing typed at
// all is an empty field (NULL), never the bare literals.
class MaskedEdit : public QLineEdit {
    Q_OBJECT
    Q_PROPERTY(QVariant value READ value WRITE setValue NOTIFY edited USER true)
public:
    // `qtMask` in Qt's notation, with '_' as the blank character.
    explicit MaskedEdit(const QString &qtMask, QWidget *parent = nullptr);

    QVariant value() const;
    void setValue(const QVariant &v);

signals:
    void edited();
};
