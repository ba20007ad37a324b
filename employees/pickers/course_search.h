#pragma once

#include <QDialog>

#include <memory>

class QLineEdit;
class QTableView;
class QueryList;
namespace Ui {
class TForm36;
}

// "Busca empregado com o curso informado": the employees who completed a course, filtered by the
// course name, and their export to a spreadsheet.
class TForm36 : public QDialog {
    Q_OBJECT
public:
    explicit TForm36(QWidget *parent = nullptr);
    ~TForm36() override;

    QLineEdit *Filtro = nullptr;
    QTableView *Grade = nullptr;
    QueryList *lista() const { return m_list; }

    // Writes the listed courses to an .xlsx file at `path`; false with the reason in `error`.
    // `semPlanilha` is set when no workbook could be made at all (nothing was written). With an
    // empty `path` the file goes to the temporary folder and is opened; `gravadoEm` then receives
    // where it was written, also when no program could open it.
    bool exportaPara(const QString &path, QString *error = nullptr, bool *semPlanilha = nullptr,
                     QString *gravadoEm = nullptr) const;

public slots:
    void Geral();
    void Filtra();
    void Exporta();

private:
    std::unique_ptr<Ui::TForm36> ui;
    QueryList *m_list;
};
