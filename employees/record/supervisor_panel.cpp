/*
 * Shows the supervisors register in a small grid and copies a chosen name into the current
 * employee. The grid, the buttons and the double click all work on the one shared TblEncarregados
 * dataset and its current row. Adding, choosing and closing first go through gravaEncarregados(),
 * so a row still in edit is posted before anything else happens, and a refusal stops the action.
 */
#include "employees/record/supervisor_panel.h"

#include "core/data/data_module.h"
#include "employees/record/employee_record.h"
#include "platform/base/dialogs.h"
#include "platform/dataset/dataset.h"
#include "platform/dataset/dataset_model.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

SupervisorPanel::SupervisorPanel(EmployeeRecord &record, QWidget *parent)
    : QGroupBox(QStringLiteral("Encarregados"), parent)
    , m_record(record)
{
    Dataset *encarregados = DM().TblEncarregados;
    m_model = new DatasetModel(encarregados, this);
    m_model->setColumns({QStringLiteral("Encarregado")}, {QStringLiteral("Encarregado")});
    auto *layout = new QVBoxLayout(this);
    Grade = new QTableView(this);
    Grade->setModel(m_model);
    Grade->horizontalHeader()->setStretchLastSection(true);
    // Double click is left out of the edit triggers because it chooses the supervisor; a cell is
    // edited by the edit key or by typing.
    Grade->setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
    m_model->attachView(Grade);
    layout->addWidget(Grade);
    auto *buttons = new QHBoxLayout;
    auto *novo = new QPushButton(QStringLiteral("+"), this);
    auto *exclui = new QPushButton(QStringLiteral("-"), this);
    auto *fechaButton = new QPushButton(QStringLiteral("Fecha"), this);
    for (QPushButton *b : {novo, exclui, fechaButton}) {
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    // The stretch goes in at index 2, between "-" and "Fecha", which pushes "Fecha" to the right
    // edge.
    buttons->insertStretch(2);
    layout->addLayout(buttons);

    connect(novo, &QPushButton::clicked, this, [this, encarregados] {
        if (!gravaEncarregados())
            return;
        // The cell editor opens only when the append succeeded, on the row where the grid displays
        // the new record.
        if (encarregados->append().ok())
            Grade->edit(m_model->index(encarregados->displayRow(), 0));
    });
    connect(exclui, &QPushButton::clicked, this, [this, encarregados] {
        if (encarregados->isEmpty())
            return;
        const QString nome = encarregados->value(QStringLiteral("Encarregado")).toString();
        if (Dialogs::confirm(QStringLiteral("Deseja apagar realmente \"%1\" ?").arg(nome), this))
            if (DbError e = encarregados->remove(); !e.ok())
                Dialogs::warning(e.message, this);
    });
    connect(fechaButton, &QPushButton::clicked, this, &SupervisorPanel::fecha);
    connect(Grade, &QTableView::doubleClicked, this, &SupervisorPanel::escolhe);
}

// True when nothing is pending or the post succeeded; grava() is called only for a row in edit.
bool SupervisorPanel::gravaEncarregados()
{
    Dataset *encarregados = DM().TblEncarregados;
    return !encarregados->isEditing() || DM().grava(*encarregados, this).ok();
}

void SupervisorPanel::escolhe()
{
    if (!gravaEncarregados())
        return;
    // An employee that is not in edit is left unchanged, and the panel stays open.
    Dataset &d = m_record.dataset();
    if (!d.isEditing())
        return;
    const QString nome = DM().TblEncarregados->value(QStringLiteral("Encarregado")).toString();
    if (nome.isEmpty())
        return;
    // This only fills the field of the employee in edit; posting the employee is left to the
    // record.
    d.setValue(QStringLiteral("Encarregado"), nome);
    hide();
}

void SupervisorPanel::fecha()
{
    if (gravaEncarregados())
        hide();
}
