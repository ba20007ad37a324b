#pragma once

#include <QDialog>

#include <memory>

#include <functional>

class QButtonGroup;
class QLineEdit;
class QTableView;
class QueryList;
namespace Ui {
class TForm35;
}

// "Busca empregado" (F3): finds employees by one of eight fields and moves the main window to the
// one chosen ("Fecha" or a double click). The close box changes nothing.
class TForm35 : public QDialog {
    Q_OBJECT
public:
    explicit TForm35(QWidget *parent = nullptr);
    ~TForm35() override;

    QLineEdit *Buscar = nullptr;
    QButtonGroup *TipoBusca = nullptr; // ids 0..7 as SearchSql::searchModes()
    QTableView *Grade = nullptr;
    QueryList *lista() const { return m_list; }

    // Positions the main window on the chosen employee (set by the employee record).
    static std::function<void(const QString &numero, const QString &empresa)> &localiza();

public slots:
    void Todos();
    void Busca();
    void Fecha();

private:
    std::unique_ptr<Ui::TForm35> ui;
    QueryList *m_list;
};
