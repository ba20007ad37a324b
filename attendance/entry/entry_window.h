#pragma once

#include <QDate>
#include <QDialog>

#include <array>
#include <utility>

class CheckSN;
class ChoiceCombo;
class DateEdit;
class DatasetBinder;
class Dataset;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QTableView;
class TimeEdit;

// "Escala e frequência": the current employee's schedule days, manual hour-bank entries and
// hour-bank payments, on the data module's datasets that follow the employee. Every schedule day
// shown carries its per-day figures, the row being typed included.
class TForm50 : public QDialog {
    Q_OBJECT
public:
    explicit TForm50(QWidget *parent = nullptr);
    ~TForm50() override;

    QTabWidget *Paginas = nullptr;
    // Page "Frequência / escala".
    DateEdit *DataDe = nullptr;
    TimeEdit *HoraDe = nullptr, *HoraIntervaloDe = nullptr, *HoraIntervaloAte = nullptr, *HoraAte = nullptr;
    TimeEdit *ExtraDe = nullptr, *ExtraAte = nullptr, *horasdebito = nullptr;
    CheckSN *Falta = nullptr;
    QComboBox *Observacao = nullptr;
    QLabel *Diferenca = nullptr;
    QTableView *GradeEscala = nullptr;
    DateEdit *FiltroDe = nullptr, *FiltroAte = nullptr;
    QPushButton *NovoEscala = nullptr, *ExcluiEscala = nullptr, *RegistroMultiplo = nullptr, *Imprime = nullptr;
    // The multi-day panel.
    QGroupBox *Multiplo = nullptr;
    DateEdit *DataInicial = nullptr, *DataFinal = nullptr;
    std::array<TimeEdit *, 4> HorasMultiplo{};
    QComboBox *EventoMultiplo = nullptr;
    std::array<QCheckBox *, 8> NaoRegistrar{}; // [1..7] Sunday..Saturday
    QPushButton *Registrar = nullptr, *FechaMultiplo = nullptr;
    // Page "Registro de crédito e débito de horas (Banco de horas)".
    DateEdit *DataEntrada = nullptr;
    ChoiceCombo *Tipo = nullptr;
    TimeEdit *Horas = nullptr;
    QComboBox *Descricao = nullptr;
    QTableView *GradeEntradas = nullptr;
    QPushButton *NovoEntrada = nullptr, *ExcluiEntrada = nullptr;
    // Page "Pagamento de banco de horas".
    DateEdit *DataPagamento = nullptr;
    QLineEdit *HorasPagas = nullptr, *MinutosPagos = nullptr;
    QTableView *GradePagamentos = nullptr;
    QPushButton *NovoPagamento = nullptr, *ExcluiPagamento = nullptr;

public slots:
    void novoEscala();
    void novaEntrada();
    void novoPagamento();
    void excluiEscala();
    void excluiEntrada();
    void excluiPagamento();
    // `TForm50.Filtrarescala`.
    void Filtrarescala();
    void mostraMultiplo();
    // `TForm50.sButton2Click`.
    void sButton2Click();
    void imprime();
    void escolheEmpregado();
    // Leaving the schedule's date: a day the employee already has becomes current.
    void saiDaData();
    // Leaving a clock field: "00:00" clears it.
    void saiDoHorario(TimeEdit *edit);

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    std::pair<QDate, QDate> m_toldReversed; // the reversed filter period last refused
    QWidget *paginaEscala();
    QWidget *paginaEntradas();
    QWidget *paginaPagamentos();
    QWidget *cabecalho(bool withCompany);
    void mostraDiferenca();
    void mostraEmpregado();
    void preencheEventos();
    void preencheDescricoes();
    // Posts the pending rows of the three pages; false when a refused row stays to be fixed.
    bool postaTudo();
    void exclui(Dataset &ds, const QString &dateField);

    DatasetBinder *m_escala = nullptr;
    DatasetBinder *m_entrada = nullptr;
    DatasetBinder *m_pagamento = nullptr;
    QList<QLabel *> m_numero, m_nome, m_empresa;
};

namespace EntryWindow {
void registraJanelas();
}
