#pragma once

#include "platform/dataset/connections/db_error.h"

#include <QDialog>

#include <memory>

namespace Ui {
class TForm4;
}

class Dataset;
class DatasetBinder;
class QTableView;

// `TForm4` "Empresas de Transporte": the transport companies and, for the selected one, its
// lines with their fares. A renamed line is renamed in every employee's voucher slot that used
// it; closing the window writes every line's fare into every slot that uses the line.
class TForm4 : public QDialog {
    Q_OBJECT
public:
    explicit TForm4(QWidget *parent = nullptr);
    ~TForm4() override;

    QWidget *editor(const QString &field) const; // "Empresa", "Trajeto", "Valor"
    QTableView *companiesGrid() const { return m_companies; }
    QTableView *linesGrid() const { return m_lines; }

    void novaEmpresa();
    DbError grava();
    void excluiEmpresa();
    void novaLinha();
    void excluiLinha();
    void fecha();
    // Leaving the line name: a changed name is posted and carried into the slots.
    DbError trajetoLeft();
    // Statements sent by the last fare push.
    int lastPushStatements() const { return m_pushStatements; }

protected:
    void showEvent(QShowEvent *event) override;
    bool event(QEvent *event) override;
    void done(int result) override;
    void reject() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void syncLineName();
    void pushFares();

    std::unique_ptr<Ui::TForm4> m_ui;
    DatasetBinder *m_companyBinder = nullptr;
    DatasetBinder *m_lineBinder = nullptr;
    QTableView *m_companies = nullptr;
    QTableView *m_lines = nullptr;
    QWidget *m_empresa = nullptr;
    QWidget *m_trajeto = nullptr;
    QWidget *m_valor = nullptr;
    QString m_trajetoAntigo;
    bool m_busy = false;
    bool m_closing = false;
    bool m_activated = false;
    int m_pushStatements = 0;
};

namespace Transport {

void abreTForm4(QWidget *parent = nullptr);
// Makes the main window's commands reach `TForm4`.
void registraJanelas();

} // namespace Transport
