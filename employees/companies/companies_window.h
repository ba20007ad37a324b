#pragma once

#include "platform/dataset/connections/db_error.h"

#include <QDialog>

class ReadsTogether;

#include <memory>

namespace Ui {
class TForm24;
}

class Dataset;
class DatasetBinder;
class DatasetModel;
class QLabel;
class QPushButton;
class QTableView;

// `TForm24` "Cadastramento de Empresas do Grupo (filiais)": the companies of the group with
// their data and logos, the employees of the selected company, the rename of a company carried
// into every table, and "Altera Geral" when the group has a single company. Closing it makes the
// selected company the working company.
class TForm24 : public QDialog {
    Q_OBJECT
public:
    explicit TForm24(QWidget *parent = nullptr);
    ~TForm24() override;

    QWidget *editor(const QString &field) const;
    QTableView *companiesGrid() const { return m_companies; }
    QTableView *employeesGrid() const { return m_employees; }
    Dataset *employees() const { return m_employeeQuery; }
    QPushButton *alteraGeralButton() const { return m_alteraGeral; }
    QLabel *logo() const { return m_logo; }

    void nova();
    void exclui();
    void insereLogo();
    void excluiLogo();
    void alteraGeral();
    void fecha();
    // The employee list of the selected company.
    void verifica();

    // The name edit: entering keeps the name, leaving carries a change into every table.
    void nomeEntered();
    DbError nomeLeft();

protected:
    void showEvent(QShowEvent *event) override;
    void reject() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void showLogo();

    std::unique_ptr<Ui::TForm24> m_ui;
    std::unique_ptr<ReadsTogether> m_opening; // until the window is first shown
    DatasetBinder *m_binder = nullptr;
    DatasetModel *m_companyModel = nullptr;
    DatasetModel *m_employeeModel = nullptr;
    Dataset *m_employeeQuery = nullptr;
    QTableView *m_companies = nullptr;
    QTableView *m_employees = nullptr;
    QLabel *m_logo = nullptr;
    QPushButton *m_alteraGeral = nullptr;
    QList<QWidget *> m_editors;
    QString m_nomeAntigo;
    bool m_busy = false;
};

namespace Companies {

void abreTForm24(QWidget *parent = nullptr);
// Makes the main window's commands reach `TForm18` and `TForm24`.
void registraJanelas();

} // namespace Companies
