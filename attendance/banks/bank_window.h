#pragma once

#include "attendance/banks/bank_sheet.h"
#include "core/output/report_output.h"

#include <QDate>
#include <QDialog>

#include <memory>
#include <utility>

class Dataset;
class DatasetBinder;
class DateEdit;
class MoneyEdit;
class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QTabWidget;
class QTableView;
class QTableWidget;

// "Planilha para bancos": the bank deposit rows, entered one by one or generated for the active
// employees ("Gera planilha"), and the period's rows listed, printed by bank and exported for the
// bank ("Filtro e Impressão").
class TForm90 : public QDialog {
    Q_OBJECT
public:
    explicit TForm90(QWidget *parent = nullptr);
    ~TForm90() override;

    Dataset &rows() { return *m_rows; }
    QTabWidget *PageControl1 = nullptr;

    // First page.
    QTableView *grid = nullptr;
    QComboBox *empresa = nullptr;
    QLineEdit *matricula = nullptr;
    QPushButton *SpeedButton3 = nullptr;
    QLabel *nome = nullptr;
    DateEdit *dataDeposito = nullptr;
    MoneyEdit *valor = nullptr;
    QPlainTextEdit *observacoes = nullptr;
    QPushButton *sButton5 = nullptr;  // "Novo"
    QPushButton *sButton6 = nullptr;  // "Exclui"
    QPushButton *sButton7 = nullptr;  // "Gera registro"
    QPushButton *sButton11 = nullptr; // "Limpa valor 0"
    QCheckBox *CheckBox3 = nullptr;   // "Todos"
    DateEdit *filtroDe = nullptr;
    DateEdit *filtroAte = nullptr;

    // The generation panel.
    QFrame *painelGera = nullptr;
    QComboBox *geraEmpresa = nullptr;
    QComboBox *geraCargo = nullptr;
    QComboBox *geraLotacao = nullptr;
    DateEdit *geraData = nullptr;
    QProgressBar *geraProgresso = nullptr;
    QPushButton *sButton9 = nullptr;  // the panel's "Gera"
    QPushButton *geraFecha = nullptr; // the panel's "Fecha"

    // Second page.
    DateEdit *periodoDe = nullptr;
    DateEdit *periodoAte = nullptr;
    QComboBox *listaEmpresa = nullptr;
    QComboBox *listaBanco = nullptr;
    QCheckBox *somenteComValor = nullptr;
    QLabel *total = nullptr;
    QLineEdit *cabecalho = nullptr;
    QTableWidget *listagem = nullptr;
    QPushButton *sButton3 = nullptr;  // "Gera PDF"

    void novo();
    void exclui();
    void matriculaDeixada();
    void pesquisa();
    void abreGeracao();
    void gera();
    void limpaValorZero();
    void filtraPeriodo();
    void iniciaSegundaPagina();
    void filtro();
    bool imprime(OutputKind kind);
    bool prepare(Report::Document &doc);
    bool exporta(QString *path = nullptr);

protected:
    void done(int result) override;

private:
    std::pair<QDate, QDate> m_toldReversed; // the reversed period of the second page last refused
    QWidget *firstPage();
    QWidget *secondPage();
    void copyEmployee(const BankSheet::Employee &e);
    BankSheet::Filter currentFilter() const;
    QString periodCaption() const;

    std::unique_ptr<Dataset> m_rows;
    DatasetBinder *m_binder = nullptr;
    std::shared_ptr<Report::TableSource> m_selected;
    bool m_generating = false;
};
