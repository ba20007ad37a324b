/*
 * Builds the heading's labels and photo frame once, with show filling them again for whichever
 * employee is read.
 */
#include "reports/employee_documents/employee_heading.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>

EmployeeDocuments::EmployeeHeading EmployeeDocuments::employeeHeading(QWidget *parent)
{
    EmployeeHeading h;
    // The layout has no parent, so the caller must add it to its window's own layout.
    h.layout = new QHBoxLayout;
    auto *names = new QGridLayout;
    h.numero = new QLabel(parent);
    h.nome = new QLabel(parent);
    names->addWidget(new QLabel(QStringLiteral("Registro"), parent), 0, 0);
    names->addWidget(h.numero, 0, 1);
    names->addWidget(new QLabel(QStringLiteral("Nome"), parent), 1, 0);
    names->addWidget(h.nome, 1, 1);
    names->setColumnStretch(1, 1);
    h.photo = new PhotoView(parent, PhotoView::HeadingFrame);
    h.layout->addLayout(names, 1);
    h.layout->addWidget(h.photo);
    return h;
}

void EmployeeDocuments::EmployeeHeading::show(const Report::TableSource &row) const
{
    // There must be at least one row, as first() does not check. A column index out of range gives
    // an empty value.
    const QVariantList &values = row.rows().first();
    numero->setText(values.value(row.indexOf(QStringLiteral("numero"))).toString());
    nome->setText(values.value(row.indexOf(QStringLiteral("funcionario"))).toString());
    photo->showPhoto(values.value(row.indexOf(QStringLiteral("Fotografia"))).toByteArray());
}
