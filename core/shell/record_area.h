#pragma once

#include <QWidget>

#include <functional>

// The employee record inside the main window. The shell calls these steps of the start-up
// sequence and of its commands; the employee record fills them in (until then they do nothing).
class RecordArea : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;

    // Shows or hides one tab of the record by its object name ("TabSheet1", "ts1", ...).
    virtual void setTabVisible(const QString &tabObjectName, bool visible) { Q_UNUSED(tabObjectName) Q_UNUSED(visible) }
    // First pages of the record's page controls (start-up steps 8 and 20).
    virtual void primeiraPagina() {}
    // Switches the employee filter off (step 15).
    virtual void desligaFiltro() {}
    // `TForm1.Filtra`: applies the working context's filter and writes the status text (step 16).
    virtual void Filtra() {}
    // Enables the PDF choices of the record's print panels (step 17).
    virtual void setOpcoesPdf(bool enabled) { Q_UNUSED(enabled) }
    // Fills the union list of the record (step 18).
    virtual void preencheSindicatos() {}
    // The first employee row in edit mode, when there is one (step 19).
    virtual void primeiroEmpregado() {}
};

using RecordAreaFactory = std::function<RecordArea *(QWidget *parent)>;
// The employee record installs its own area before the main window is created.
void setRecordAreaFactory(RecordAreaFactory factory);
RecordArea *createRecordArea(QWidget *parent);
