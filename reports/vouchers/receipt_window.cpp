/*
 * Builds the voucher receipt window for the employee of the working context and prints his receipt
 * to screen or PDF. The constructor lays out the controls and reads the employee's number, name
 * and photograph. `VerDias` fills the days shown and the base period when a check box is clicked.
 * `print` gathers the dates and options into settings, has the employee's lines loaded and passes
 * them to the receipt report. The day count on display does not enter the receipt, which counts
 * from the weekly timetable.
 */
#include "reports/vouchers/receipt_window.h"

#include "reports/vouchers/voucher_loader.h"
#include "reports/vouchers/voucher_reports.h"

#include "core/commands/command_registry.h"
#include "core/context/working_context.h"
#include "employees/photo/photo_view.h"
#include "platform/base/dialogs.h"
#include "platform/dataset/statements/statement.h"
#include "platform/desktop/enter_navigation.h"
#include "platform/widgets/editors/date_edit.h"
#include "platform/widgets/layout/button_row.h"
#include "platform/widgets/layout/window_heading.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TForm73::TForm73(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TForm73"));
    setWindowTitle(QStringLiteral("Recibo de Vale Transporte"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(windowHeading(QStringLiteral("Recibo de Concessão de Vale Transporte"), this));

    auto *who = new QHBoxLayout;
    auto *photo = new PhotoView(this, PhotoView::HeadingFrame);
    // `DBImage1` is declared as a plain `QLabel`; the local pointer keeps the `PhotoView` type
    // needed for `showPhoto` further down.
    DBImage1 = photo;
    auto *names = new QVBoxLayout;
    DBText1 = new QLabel(this);
    DBText2 = new QLabel(this);
    names->addWidget(DBText1);
    names->addWidget(DBText2);
    names->addStretch();
    who->addWidget(DBImage1);
    who->addLayout(names, 1);
    layout->addLayout(who);

    auto *grid = new QGridLayout;
    const auto date = [this](const char *name) {
        auto *d = new DateEdit(this);
        d->setObjectName(QLatin1String(name));
        return d;
    };
    // Qt's default tab order follows creation, so the four dates come before the check boxes and
    // number fields created later.
    DateEdit1 = date("DateEdit1");
    DateEdit2 = date("DateEdit2");
    DateEdit3 = date("DateEdit3");
    DateEdit4 = date("DateEdit4");
    grid->addWidget(new QLabel(QStringLiteral("Período de "), this), 0, 0);
    grid->addWidget(DateEdit1, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("a"), this), 0, 2);
    grid->addWidget(DateEdit2, 0, 3);
    CheckBox9 = new QCheckBox(QStringLiteral("Considerar dias úteis"), this);
    XNumEdit4 = new QLineEdit(this);
    // Output only: `VerDias` writes it and `print` does not read it.
    XNumEdit4->setReadOnly(true);
    XNumEdit4->setMaximumWidth(60);
    // `print` passes this text through `deductedDays`, which takes a positive whole number and
    // turns the rest into 0: "3" gives 3, while "-2", "abc" or an empty field gives 0.
    XNumEdit1 = new QLineEdit(QStringLiteral("0"), this);
    XNumEdit1->setMaximumWidth(60);
    grid->addWidget(CheckBox9, 1, 0, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("Qtos dias"), this), 1, 2);
    grid->addWidget(XNumEdit4, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("Dias desconto"), this), 2, 2);
    grid->addWidget(XNumEdit1, 2, 3);
    CheckBox1 = new QCheckBox(QStringLiteral("Desconta faltas do período anterior "), this);
    CheckBox1->setChecked(true);
    grid->addWidget(CheckBox1, 3, 0, 1, 4);
    grid->addWidget(new QLabel(QStringLiteral("Período base "), this), 4, 0);
    grid->addWidget(DateEdit3, 4, 1);
    grid->addWidget(new QLabel(QStringLiteral("a"), this), 4, 2);
    grid->addWidget(DateEdit4, 4, 3);
    layout->addLayout(grid);

    const QList<QPushButton *> buttons =
        addButtonRow(layout, {QStringLiteral("Imprimir"), QStringLiteral("Gera PDF"), QStringLiteral("Fecha")}, this);
    // The buttons come in the order of the captions above, so a caption inserted there shifts
    // these indexes.
    QPushButton *print = buttons[0], *close = buttons[2];
    m_pdf = buttons[1];

    // Whose receipt: read by his own number and company, whatever the main window's filter shows.
    Statement q(QStringLiteral("select numero, funcionario, Fotografia from registro where (Numero = :vmatricula) and "
                               "(Empresa = :vEmpresa)"));
    q.bind(QStringLiteral("vmatricula"), context().MatriculaAtual);
    q.bind(QStringLiteral("vEmpresa"), context().EmpresaAtual);
    // If the read fails or finds nobody, the window still opens, with number, name and photograph
    // left unfilled.
    if (q.exec().ok() && q.next()) {
        DBText1->setText(q.value(0).toString());
        DBText2->setText(q.value(1).toString());
        photo->showPhoto(q.value(2).toByteArray());
    }

    // The base period stays as it is until a check box is clicked (or it is typed): `TForm73.CheckBox9Click`,
    // `TForm73.CheckBox1Click`.
    for (QCheckBox *c : {CheckBox9, CheckBox1})
        connect(c, &QCheckBox::clicked, this, [this] { VerDias(); });
    // "Imprimir" (`TForm73.sButton1Click`) and "Gera PDF" (`TForm73.sButton3Click`).
    connect(print, &QPushButton::clicked, this, [this] { this->print(OutputKind::Screen); });
    // `this->` is required, since the local button `print` hides the method of that name. The
    // result is not used here.
    connect(m_pdf, &QPushButton::clicked, this, [this] { this->print(OutputKind::Pdf); });
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    EnterNavigation::install(this);
}

// Opening the window (`TForm73.FormShow`).
void TForm73::showEvent(QShowEvent *event)
{
    // Asked at each showing, and before the base class handles the event, so the button is already
    // in its right state when the window appears.
    m_pdf->setEnabled(ReportOutput::pdfAvailable());
    QDialog::showEvent(event);
}

void TForm73::VerDias()
{
    // The base period is the 31 days that end the day before the start: for a start on 10 May it
    // runs from 9 April to 9 May. Clicking either check box comes here, so a base period typed by
    // hand is replaced.
    const Vouchers::DayCount c = Vouchers::VerDias(DateEdit1->date(), DateEdit2->date(), CheckBox9->isChecked());
    XNumEdit4->setText(QString::number(c.qtosDias));
    DateEdit3->setDate(c.baseStart);
    DateEdit4->setDate(c.baseEnd);
}

bool TForm73::print(OutputKind kind)
{
    // The base start is handed over for checking only when absences are deducted; otherwise null
    // stands in its place.
    if (!Vouchers::datesGiven(DateEdit1, DateEdit2, CheckBox1->isChecked() ? DateEdit3 : nullptr, DateEdit4, this))
        return false;
    Vouchers::Settings s;
    s.start = DateEdit1->date();
    s.end = DateEdit2->date();
    // In this mode a day counts when its weekday has a clock time other than 00:00 in the
    // timetable. `CheckBox9` is therefore not carried into the settings.
    s.mode = Vouchers::DayMode::Timetable;
    s.deductedDays = Vouchers::deductedDays(XNumEdit1->text());
    // The calculation reads the base dates only when this is set. With 20 days counted, 2
    // deducted, 1 holiday and 3 absences, it gets 20 - 2 - 1 = 17 days, then 17 - 3 = 14 paid.
    s.absences = CheckBox1->isChecked();
    s.baseStart = DateEdit3->date();
    s.baseEnd = DateEdit4->date();
    Vouchers::Selection selection{context().EmpresaAtual, context().MatriculaAtual, Vouchers::Order::Matricula};
    Vouchers::EmployeeRun run;
    QString error;
    if (!Vouchers::loadEmployeeLines(s, selection, &run, &error)) {
        Dialogs::warning(QStringLiteral("Não foi possível gerar o relatório: ") + error, this);
        return false;
    }
    // No fare, admitted after the period or dismissed before it: there is no receipt to sign.
    if (run.lines.isEmpty()) {
        Dialogs::information(QStringLiteral("Nenhum registro para o filtro"), this);
        return false;
    }
    // The period is passed as the text in the fields, for printing. A result of 0 from the report
    // becomes false, meaning nothing was output.
    return Vouchers::printReceipts(run.lines, {DateEdit1->text(), DateEdit2->text()}, kind, this) > 0;
}
