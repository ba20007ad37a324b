#pragma once

#include <QDialog>

#include <memory>

class QButtonGroup;
class QComboBox;
class QLabel;
class QTableView;
class QueryList;

namespace Ui {
class TForm61;
}

// "Empregados cadastrados" (the main window's "Filtros"): lists employees by status, company and
// unit; "Filtra e fecha" or a double click hands the employee and the filter to the main window.
class TForm61 : public QDialog {
    Q_OBJECT
public:
    explicit TForm61(QWidget *parent = nullptr);
    ~TForm61() override;

    QButtonGroup *FiltroEmpregados = nullptr; // 0 Total, 1 Ativos, 2 Aviso prévio, 3 Desligados
    QButtonGroup *Ordenacao = nullptr;
    QComboBox *Empresa = nullptr;
    QComboBox *Unidade = nullptr;
    QTableView *Grade = nullptr;
    QLabel *Foto = nullptr;
    QueryList *lista() const { return m_list; }

public slots:
    void Lista();
    void FiltraEFecha();

private:
    std::unique_ptr<Ui::TForm61> ui;
    void mostraFoto();
    QueryList *m_list;
};
