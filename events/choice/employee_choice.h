#pragma once

#include <QGroupBox>
#include <QString>

#include <functional>

class QLabel;
class QPushButton;
class QRadioButton;

// The "Empregado" choice of the period listings: "Todos" or "Selecionado", with the search button
// and the name of the chosen employee, both usable only while "Selecionado" is chosen. The search
// starts from the main window's current employee and the company the listing names, opens the
// employee picker and keeps the employee picked (number and company together).
class EmployeeChoice : public QGroupBox {
    Q_OBJECT
public:
    // `company` gives the company text of the listing's own list when the search starts.
    explicit EmployeeChoice(std::function<QString()> company, QWidget *parent = nullptr);

    bool selected() const;
    void setSelected(bool selected);
    QString number() const { return m_number; }
    QString company() const { return m_company; }
    QPushButton *searchButton() const { return m_search; }
    QLabel *nameLabel() const { return m_name; }

    // The search button: the picker, then the look-up of the employee picked.
    void search();
    // Looks the employee up: found, the name shows and the employee becomes the main window's
    // current one; not found, "Empregado não encontrado".
    bool choose(const QString &number, const QString &company);

private:
    void follow();

    std::function<QString()> m_companyText;
    QRadioButton *m_all = nullptr;
    QRadioButton *m_one = nullptr;
    QPushButton *m_search = nullptr;
    QLabel *m_name = nullptr;
    QString m_number;
    QString m_company;
};
