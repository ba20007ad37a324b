/*
 * Builds the closing button row of a report window and wires it: the two output buttons call one
 * shared callback with a different kind, while the third closes the dialog.
 */
#include "attendance/reports/output_buttons.h"

#include "core/output/report_output.h"

#include <QBoxLayout>
#include <QDialog>
#include <QPushButton>

OutputButtons addOutputButtons(QDialog *dialog, QBoxLayout *layout, std::function<void(OutputKind)> print)
{
    OutputButtons b;
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    b.print = new QPushButton(QStringLiteral("Imprimir"), dialog);
    b.pdf = new QPushButton(QStringLiteral("Gera PDF"), dialog);
    b.close = new QPushButton(QStringLiteral("Fecha"), dialog);
    buttons->addWidget(b.print);
    buttons->addWidget(b.pdf);
    buttons->addWidget(b.close);
    layout->addLayout(buttons);
    // Each lambda holds its own copy of `print`, so the caller's function object may go out of
    // scope; whatever it captures must live as long as `dialog`.
    QObject::connect(b.print, &QPushButton::clicked, dialog, [print] { print(OutputKind::Screen); });
    QObject::connect(b.pdf, &QPushButton::clicked, dialog, [print] { print(OutputKind::Pdf); });
    QObject::connect(b.close, &QPushButton::clicked, dialog, &QDialog::close);
    return b;
}
