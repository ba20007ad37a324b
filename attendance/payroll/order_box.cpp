/*
 * Builds the order box and its two radio buttons. Both are children of the box, so they exclude
 * each other and are deleted with it; the two output pointers must not be null.
 */
#include "attendance/payroll/order_box.h"

#include <QGroupBox>
#include <QRadioButton>
#include <QVBoxLayout>

QGroupBox *orderBox(QWidget *parent, QRadioButton **porMatricula, QRadioButton **porNome)
{
    auto *order = new QGroupBox(QStringLiteral("Ordenar ...."), parent);
    auto *orderLayout = new QVBoxLayout(order);
    *porMatricula = new QRadioButton(QStringLiteral("Matrícula"), order);
    *porNome = new QRadioButton(QStringLiteral("Nome"), order);
    (*porMatricula)->setChecked(true);
    orderLayout->addWidget(*porMatricula);
    orderLayout->addWidget(*porNome);
    return order;
}
