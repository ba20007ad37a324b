#pragma once

#include "platform/widgets/choices/item_provider.h"

#include <QComboBox>
#include <QVariant>

// A drop-down list of fixed choices. Each item shows a text and stores a value ("Sim" = "S");
// where the two are the same only the text is given. A stored value that is not in the list is
// shown as it is, so old rows never lose it.
class ChoiceCombo : public QComboBox {
    Q_OBJECT
    Q_PROPERTY(QVariant value READ value WRITE setValue NOTIFY edited USER true)
public:
    struct Item {
        QString text;
        QString stored;
    };

    explicit ChoiceCombo(QWidget *parent = nullptr);

    void setItems(const QStringList &texts);
    void setItems(const QList<Item> &items);
    // Items read from `provider`, now and on every refill(); each item stores its own text.
    void setItemProvider(ItemProvider provider);
    // Reads the provider's items again; false (items kept) when they could not be read.
    bool refill();

    QVariant value() const;
    void setValue(const QVariant &v);

signals:
    void edited();

private:
    void chosen(int index);
    int m_foreign = -1; // index of the item that shows a value outside the list
    ItemProvider m_provider;
};
