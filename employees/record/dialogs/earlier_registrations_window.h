#pragma once

#include <QDialog>
#include <QSet>
#include <QVariantList>

class DetailTab;
class EmployeeRecord;
class QLineEdit;

// `TForm34` "Outros registros do empregado": the numbers under which the current employee was
// registered before, with the admission, dismissal and function of each refreshed from the
// employee table by "Atualiza" (and on "Fecha").
class TForm34 : public QDialog {
    Q_OBJECT
public:
    explicit TForm34(EmployeeRecord &record, QWidget *parent = nullptr);

    DetailTab *entries() const { return m_entries; }
    QLineEdit *registro() const;

    // Entering "Registro" or "Cargo" remembers the entry's number.
    void registroEntrou();
    // Leaving them: the number padded to eight digits; a changed number is posted, and one that
    // exists already for this employee takes the user to that entry.
    void registroSaiu();
    // "Atualiza": each entry's dates and function from the employee of its number. False when
    // the pending entry was refused (told).
    bool atualiza();
    // "Fecha": "Atualiza", then closes; the window stays while an entry is refused.
    void fecha();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    // A row found by name alone (no CPF on one of the two rows): the clerk, seeing its company,
    // dates and function, says whether it is this employee. A "No" is remembered.
    // `row`: admission, dismissal, function and company of the other row.
    bool sameByName(const QString &registro, const QVariantList &row);

    EmployeeRecord &m_record;
    DetailTab *m_entries = nullptr;
    QString m_remembered;
    QSet<QString> m_declined;
    bool m_closing = false;
};
