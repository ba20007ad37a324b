#pragma once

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
    // Items from the first column of `sql` (a statement written by the program, never typed).
    void fillFromQuery(const QString &sql);

    QVariant value() const;
    void setValue(const QVariant &v);

signals:
    void edited();

private:
    void chosen(int index);
    int m_foreign = -1; // index of the item that shows a value outside the list
};
