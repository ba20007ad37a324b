#pragma once

#include <QGroupBox>
#include <QVariant>

class QButtonGroup;

// A titled group of radio buttons over one column: each button shows a text and stores a value.
class RadioChoice : public QGroupBox {
    Q_OBJECT
    Q_PROPERTY(QVariant value READ value WRITE setValue NOTIFY edited USER true)
public:
    struct Item {
        QString text;
        QString stored;
    };

    explicit RadioChoice(const QString &title, const QList<Item> &items, int columns = 0,
                         QWidget *parent = nullptr);

    QVariant value() const;
    void setValue(const QVariant &v);

signals:
    void edited();

private:
    QButtonGroup *m_group;
    QList<Item> m_items;
};
