#pragma once

#include "core/shell/record_area.h"

#include <memory>

class AdmissionaisTab;
class DigitalDocumentsTab;
class EmprestimosTab;
class DocumentosTab;
class EmployeeRecord;
class PessoaisTab;
class QTabWidget;
class QToolButton;
class RegistroTab;
class TransporteTab;

// The employee record of the main window: the twelve tabs over the one current employee, the
// navigator and the commands of the record ("Novo (Ins)", "Exclui", "Filtros", "Modo de Edição").
class EmployeeRecordArea : public RecordArea {
    Q_OBJECT
public:
    explicit EmployeeRecordArea(QWidget *parent = nullptr);
    ~EmployeeRecordArea() override;

    EmployeeRecord &record() const { return *m_record; }
    QTabWidget *PageControl1 = nullptr;
    PessoaisTab *pessoais = nullptr;
    DocumentosTab *documentos = nullptr;
    RegistroTab *registro = nullptr;
    AdmissionaisTab *admissionais = nullptr;
    DigitalDocumentsTab *docDigitais = nullptr;
    TransporteTab *transporte = nullptr;
    EmprestimosTab *emprestimos = nullptr;
    QToolButton *anterior = nullptr;
    QToolButton *proximo = nullptr;

    // The area of the main window, when there is one.
    static EmployeeRecordArea *current();

    // ---- steps of the start-up sequence -----------------------------------------------------
    void setTabVisible(const QString &tabObjectName, bool visible) override;
    void primeiraPagina() override;
    void desligaFiltro() override;
    void Filtra() override;
    void preencheSindicatos() override;
    void primeiroEmpregado() override;

    // ---- commands -----------------------------------------------------------------------------
    // "Novo (Ins)": `TForm25`, then a new employee row or the existing one.
    void newEmployee();
    // "Exclui": the employee and all its rows, after "Deseja apagar realmente ...".
    void deleteEmployee();
    // "Filtros": the finder, then the filter and the employee chosen there.
    void filters();
    void editMode();
    void navigate(int delta);
    QString statusText() const { return m_status; }

signals:
    void statusChanged(const QString &text);

protected:
    // Esc drops the typing of an employee that another clerk deleted.
    void keyPressEvent(QKeyEvent *event) override;

private:
    void showStatus(const QString &text);
    // The post that leaving the record's tabs asks for, once the focus has settled.
    void postOnLeaving();
    bool m_postOnLeaving = false;
    std::unique_ptr<EmployeeRecord> m_record;
    QString m_status;
};

// Plugs the employee record into the program: the record area of the main window, the derived
// values of the data module and the openers of the record's windows and commands.
void instalaRegistroEmpregado();
