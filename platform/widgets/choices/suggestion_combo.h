#pragma once

#include "platform/widgets/choices/item_provider.h"

#include <QComboBox>
#include <QVariant>

// A free-text field that offers, in its drop-down list, the distinct values already stored in
// one column, refilled each time the field is entered. Any other text may be typed.
class SuggestionCombo : public QComboBox {
    Q_OBJECT
    Q_PROPERTY(QVariant value READ value WRITE setValue NOTIFY edited USER true)
public:
    explicit SuggestionCombo(QWidget *parent = nullptr);

    // Where the offered values come from (typically the distinct values of one column); without
    // a provider the list is fixed.
    void setItemProvider(ItemProvider provider);
    // Items offered before the column has been read (the window's own list).
    void setInitialItems(const QStringList &items);
    // Refills the list now (also done on entering the field).
    void refill();

    QVariant value() const;
    void setValue(const QVariant &v);

signals:
    void edited();

protected:
    void focusInEvent(QFocusEvent *event) override;

private:
    void replaceItems(const QStringList &items);
    ItemProvider m_provider;
};
