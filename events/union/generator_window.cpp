/*
 * Collects the company, union, reference, date, type and amounts for a batch of contributions and
 * hands them to ContributionGenerator, which does the work. The constructor fills the lists from
 * the database, and GeraContribuicao copies the fields into a request, runs it and shows the
 * outcome. The window writes no contribution itself and stays open afterwards, so another batch
 * can follow.
 */
#include "events/union/generator_window.h"

#include "core/commands/command_registry.h"
#include "core/output/hourglass.h"
#include "events/union/contribution_generator.h"
#include "events/union/contribution_types.h"
#include "platform/base/clock.h"
#include "platform/base/dialogs.h"
#include "platform/dataset/statements/statement.h"
#include "platform/desktop/enter_navigation.h"
#include "platform/widgets/checks/period_check.h"
#include "platform/widgets/editors/date_edit.h"
#include "platform/widgets/editors/money_edit.h"
#include "platform/widgets/text/text_room.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Appends the first column of the query to the combo, in the query's order. A failed query is
// reported with the combo as the parent of the message.
void fill(QComboBox *combo, const QString &sql)
{
    Statement q(sql);
    if (DbError e = q.exec(); !e.ok())
        Dialogs::warning(QStringLiteral("A lista não pôde ser lida: %1").arg(errorText(e)),
                         combo);
    while (q.next())
        combo->addItem(q.value(0).toString());
}

} // namespace

TForm89::TForm89(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Gera contribuição sindical"));
    auto *v = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    empresa = new QComboBox(this);
    fill(empresa, QStringLiteral("select NomeEmpresa from Empresas order by NomeEmpresa"));
    empresa->setCurrentIndex(empresa->count() ? 0 : -1);
    form->addRow(QStringLiteral("Empresa"), empresa);
    sindicato = new QComboBox(this);
    sindicato->setEditable(true);
    fill(sindicato, QStringLiteral("select Distinct(Sindicato) from ContribSindicais order by Sindicato"));
    // The first item added to an empty combo becomes current, so without this the field would
    // start with the first stored union as if the clerk had picked it. The reference below is
    // cleared for the same reason, while the company keeps its first entry.
    sindicato->setCurrentIndex(-1);
    form->addRow(QStringLiteral("Sindicato"), sindicato);
    referencia = new QComboBox(this);
    referencia->setEditable(true);
    // The column keeps five characters ("MM/AA" or "AAAA").
    TextRoom::limit(referencia, 5);
    fill(referencia, QStringLiteral("select Distinct(referencia) as referencia from ContribSindicais order by referencia"));
    referencia->setCurrentIndex(-1);
    form->addRow(QStringLiteral("Referência"), referencia);
    dataGuia = new DateEdit(this);
    dataGuia->setDate(Clock::today());
    form->addRow(QStringLiteral("Data guia"), dataGuia);
    tipo = new QComboBox(this);
    // The code travels as item data beside the text shown, so the request can take it without
    // cutting up the label.
    for (const ContributionTypes::Type &t : ContributionTypes::all())
        tipo->addItem(t.tipo + QLatin1Char(' ') + t.descricao, t.tipo);
    form->addRow(QStringLiteral("Tipo de contribuição"), tipo);
    form->addRow(new QLabel(QStringLiteral("Caso não seja contribuição sindical ou assistencial, indique abaixo:"), this));
    valorFixo = new MoneyEdit(this);
    form->addRow(QStringLiteral("Valor  fixo"), valorFixo);
    percentual = new MoneyEdit(this);
    form->addRow(QStringLiteral("Percentual sobre salário"), percentual);
    v->addLayout(form);
    auto *buttons = new QHBoxLayout;
    gerar = new QPushButton(QStringLiteral("Gerar"), this);
    auto *fecha = new QPushButton(QStringLiteral("Fecha"), this);
    buttons->addStretch(1);
    buttons->addWidget(gerar);
    buttons->addWidget(fecha);
    v->addLayout(buttons);
    connect(gerar, &QPushButton::clicked, this, &TForm89::GeraContribuicao);
    connect(fecha, &QPushButton::clicked, this, &QDialog::close);
    EnterNavigation::install(this);
}

// `TForm89.GeraContribuicao`.
void TForm89::GeraContribuicao()
{
    // Checked before the request is built, so a batch is not started without a date for the slip.
    if (!dateGiven(dataGuia, this))
        return;
    ContributionGenerator::Request req;
    // currentText also returns what was typed into the two editable combos, so a union or
    // reference new to the lists can be used.
    req.empresa = empresa->currentText();
    req.sindicato = sindicato->currentText();
    req.referencia = referencia->currentText();
    req.dataGuia = dataGuia->date();
    req.tipo = tipo->currentData().toString();
    req.valorFixo = valorFixo->value().toDouble();
    req.percentual = percentual->value().toDouble();
    ContributionGenerator::Result r;
    {
        // The inner block ends the Hourglass before a message box opens; the result is declared
        // outside it to outlive the block.
        Hourglass wait;
        r = ContributionGenerator::gera(req);
    }
    if (r.error.isEmpty())
        Dialogs::information(r.message(), this);
    else
        Dialogs::warning(r.message(), this);
}
