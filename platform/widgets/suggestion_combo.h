#pragma once

#include <QComboBox>
#include <QVariant>

// A free-text field that offers, in its drop-down list, the distinct values already stored in
// one column, refilled each time the field is entered. Any other text may be typed.
class SuggestionCombo : public QComboBox {
    Q_OBJECT
    Q_PROPERTY(QVariant value READ value WRITE setValue NOTIFY edited USER true)
public:
    explicit SuggestionCombo(QWidget *parent = nullptr);

    // The column whose values are offered; both names are the program's own, never typed.
    void setSource(const QString &table, const QString &column);
    // Items offered before the column has been read (the window's own list).
    void setInitialItems(const QStringList &items);
    // Refills the list now (also done on entering the field).
    void refill();

    QVariant value() const;
    void setValue(const QVariant &v);
    void setMaxLength(int n);

signals:
    void edited();

protected:
    void focusInEvent(QFocusEvent *event) override;

private:
    void replaceItems(const QStringList &items);
    QString m_table;
    QString m_column;
};
