#pragma once

#include "core/output/report_output.h"
#include "platform/report/layout/layout.h"

#include <QDialog>

#include <memory>

class Dataset;
class DateEdit;
class MoneyEdit;
class QComboBox;
class QPlainTextEdit;
class QPushButton;
class QTableView;

namespace Report {
class TableSource;
}

// `TForm81` "Solicitação de abertura de vaga": the job-opening requests of a company and date,
// edited one at a time, with the request form printed over them.
class TForm81 : public QDialog {
    Q_OBJECT
public:
    explicit TForm81(QWidget *parent = nullptr);
    ~TForm81() override;

    DateEdit *data = nullptr;
    QComboBox *empresa = nullptr;
    QComboBox *cargo = nullptr;
    MoneyEdit *quantidade = nullptr;
    MoneyEdit *salario = nullptr;
    QPlainTextEdit *motivo = nullptr;
    QComboBox *de = nullptr;
    QComboBox *para = nullptr;
    QTableView *lista = nullptr;
    QTableView *todas = nullptr;
    QPushButton *geraPdf = nullptr;

    // The requests of the chosen date and company, then the fields of the one under the cursor.
    void Verifica();
    void Sincroniza();
    void sugereSalario();
    void adiciona();
    void altera();
    void remove();
    bool imprime(OutputKind kind);

    Dataset &listaDataset() const { return *m_list; }
    static Report::Layout formulario();
    std::shared_ptr<Report::TableSource> linhas() const;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void escolheEmpresa();
    std::unique_ptr<Dataset> m_list;
    bool m_shown = false;
};

namespace Openings {
// Makes the main window's command reach `TForm81`.
void registraJanelas();
} // namespace Openings
