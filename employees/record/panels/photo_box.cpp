#include "employees/record/panels/photo_box.h"

#include "core/data/data_module.h"
#include "employees/photo/photo_view.h"
#include "employees/photo/photo_window.h"
#include "employees/record/employee_record.h"
#include "platform/dataset/dataset.h"
#include "platform/dataset/views/dataset_binder.h"

#include <QPushButton>
#include <QHBoxLayout>
#include <QVBoxLayout>

PhotoBox::PhotoBox(EmployeeRecord &record, bool withButtons, QWidget *parent)
    : QWidget(parent)
    , m_record(record)
{
    // The photo at the left with its buttons beside it, however wide the row it stands in.
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_view = new PhotoView(this);
    m_view->bindTo(record.binder());
    layout->addWidget(m_view);
    auto *buttons = new QVBoxLayout;
    layout->addLayout(buttons);
    layout->addStretch();
    if (!withButtons)
        return;
    auto *ins = new QPushButton(QStringLiteral("Ins"), this);
    ins->setObjectName(QStringLiteral("sBitBtn2"));
    auto *limpaButton = new QPushButton(QStringLiteral("Limpa"), this);
    limpaButton->setObjectName(QStringLiteral("sBitBtn3"));
    for (QPushButton *b : {ins, limpaButton}) {
        b->setAutoDefault(false);
        b->setMaximumWidth(48);
        buttons->addWidget(b);
    }
    buttons->addStretch();
    connect(ins, &QPushButton::clicked, this, &PhotoBox::insere);
    connect(limpaButton, &QPushButton::clicked, this, &PhotoBox::limpa);
}

// "Ins" (`TForm1.sBitBtn2Click`).
void PhotoBox::insere()
{
    if (!m_record.hasEmployee())
        return;
    m_record.binder().submit();
    TForm117 window(m_record.dataset(), this);
    window.exec();
}

// "Limpa" (`TForm1.sBitBtn3Click`).
void PhotoBox::limpa()
{
    Dataset &d = m_record.dataset();
    if (!d.isEditing())
        return;
    d.setValue(QStringLiteral("Fotografia"), QVariant());
    // A refused post is shown and the row stays in edit without the photo, as asked.
    if (DM().grava(d, this).ok())
        (void)d.edit();
}
