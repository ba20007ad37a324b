/*
 * Turns the choices in the window into one employee query, then either opens the report designer
 * on it or exports it to a spreadsheet. Both buttons go through `someEmployee`, which has `Filtro`
 * rebuild `m_query` and tries the query for a first row before anything else happens. The designer
 * is created once and reads its data through callbacks into this window, so it works with the
 * `m_query` and the status in force when a callback runs. The export uses the same `m_query` with
 * the ticked columns.
 */
#include "reports/user_report/user_report_window.h"

#include "ui_user_report_window.h"

#include "core/commands/command_registry.h"
#include "core/context/working_context.h"
#include "core/data/data_module.h"
#include "core/output/listing_filter.h"
#include "platform/base/dialogs.h"
#include "platform/dataset/connections/main_connection.h"
#include "platform/dataset/dataset.h"
#include "platform/dataset/statements/statement.h"
#include "platform/desktop/enter_navigation.h"
#include "platform/report/engine/engine.h"
#include "platform/widgets/checks/leave_watch.h"
#include "reports/user_report/employee_export.h"
#include "reports/user_report/pipelines.h"
#include "reports/user_report/report_designer.h"
#include "reports/user_report/user_layouts.h"

#include <QGuiApplication>
#include <QScreen>
#include <QSqlDatabase>

namespace {

// Looked up by name at each call, so no connection handle is held in a static object.
QSqlDatabase connection()
{
    return QSqlDatabase::database(mainConnection());
}

// Every call makes a new source, so the row that `someEmployee` consumes in its check is not
// missing from the report.
std::shared_ptr<Report::SqlSource> sourceOf(const UserReport::Query &q)
{
    return std::make_shared<Report::SqlSource>(connection(), q.sql, q.binds);
}

} // namespace

// Enter moves to the next control (`TForm40.FormKeyPress`); the employee query lives only while printing, so
// closing has nothing to close (`TForm40.FormClose`).
TForm40::TForm40(QWidget *parent) : QDialog(parent), ui(new Ui::TForm40)
{
    ui->setupUi(this);
    QFont heading = ui->Heading->font();
    heading.setBold(true);
    heading.setPointSizeF(heading.pointSizeF() * 1.3);
    ui->Heading->setFont(heading);
    // The row number in the list is the item's index in `EmployeeExport::items()`; `ExportaExcel`
    // passes those numbers on, so the list must not be sorted or filtered.
    for (const QString &item : EmployeeExport::items()) {
        auto *entry = new QListWidgetItem(item, ui->CheckListBox1);
        entry->setFlags(entry->flags() | Qt::ItemIsUserCheckable);
        entry->setCheckState(Qt::Unchecked);
    }
    // The order boxes are filled one after the other: leaving one chosen past an empty one.
    const QList<QComboBox *> later = {ui->ComboBox2, ui->ComboBox3, ui->ComboBox4, ui->ComboBox5};
    // Index 0 is `ComboBox2`, hence `i + 2` to get the box number that `orderBoxLeft` expects.
    for (int i = 0; i < later.size(); ++i)
        watchLeave(later[i], this, [this, i] { orderBoxLeft(i + 2); });
    connect(ui->sBitBtn1, &QPushButton::clicked, this, &TForm40::sBitBtn1Click);
    connect(ui->sButton2, &QPushButton::clicked, this, &TForm40::sButton2Click);
    connect(ui->sButton3, &QPushButton::clicked, this, &QDialog::accept);
    connect(ui->SpeedButton3, &QToolButton::clicked, this, &TForm40::SpeedButton3Click);
    EnterNavigation::install(this);
}

TForm40::~TForm40()
{
    delete ui;
}

void TForm40::registraJanela()
{
    Commands::registerOpener(QStringLiteral("TForm40"), [](QWidget *) { Commands::openModal<TForm40>(); });
}

void TForm40::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Qt also sends show events when a window is shown again or restored; without this flag
    // `FormShow` would wipe the order and sector already chosen.
    if (m_shown)
        return;
    m_shown = true;
    FormShow();
}

// `TForm40.FormShow`.
void TForm40::FormShow()
{
    const QList<QComboBox *> boxes = {ui->ComboBox1, ui->ComboBox2, ui->ComboBox3, ui->ComboBox4, ui->ComboBox5};
    for (QComboBox *box : boxes) {
        box->clear();
        box->addItems(UserReport::orderColumns());
        // Adding items to an empty combo box selects the first one, so the choice is taken back;
        // otherwise all five boxes would start with the same column.
        box->setCurrentIndex(-1);
        box->setEditText(QString());
    }
    // The default order is the field on which `relato()` groups its rows.
    ui->ComboBox1->setCurrentText(QStringLiteral("Empresa"));
    // The company as stored now (another clerk may have renamed it or changed its logo).
    if (DM().TblEmpresas->isOpen() && (DM().TblEmpresas->isEditing() || DM().TblEmpresas->refreshRecord().ok()))
        ui->Edit2->setText(DM().TblEmpresas->value(QStringLiteral("NomeEmpresa")).toString());
    ui->ComboBox6->clear();
    // `Filtro` passes the text of this box, not its index, so the wording of this entry reaches
    // `employeeQuery` as it stands.
    ui->ComboBox6->addItem(QStringLiteral("Todos os locais de trabalho"));
    Statement sectors(QStringLiteral("select unidade from unidades order by unidade"));
    if (DbError e = sectors.exec(); !e.ok())
        Dialogs::warning(e.message, this);
    while (sectors.next())
        ui->ComboBox6->addItem(sectors.value(0).toString());
    ui->ComboBox6->setCurrentIndex(0);
}

// Leaving order box 2 to 5 (`TForm40.ComboBox2Exit`, `TForm40.ComboBox3Exit`,
// `TForm40.ComboBox4Exit`, `TForm40.ComboBox5Exit`).
void TForm40::orderBoxLeft(int box)
{
    const QList<QComboBox *> boxes = {ui->ComboBox1, ui->ComboBox2, ui->ComboBox3, ui->ComboBox4, ui->ComboBox5};
    // Boxes are numbered from 1 and the list from 0. An empty box may be left at any time, since
    // it leaves no gap of its own.
    if (box < 2 || box > 5 || boxes[box - 1]->currentText().isEmpty())
        return;
    // Looks for a gap before the box just left. With box 4 filled and box 2 empty, the loop stops
    // at index 1, shows the message and clears box 4; the other boxes keep their texts.
    for (int i = 0; i < box - 1; ++i) {
        if (boxes[i]->currentText().isEmpty()) {
            Dialogs::information(QStringLiteral("Selecione na sequencia"), this);
            boxes[box - 1]->setCurrentIndex(-1);
            boxes[box - 1]->setEditText(QString());
            return;
        }
    }
}

// Reads the radio buttons at each call, which lets the print hook see a choice changed after the
// designer was opened. With neither button 2 nor 3 checked the answer is `Both`.
UserReport::Status TForm40::status() const
{
    if (ui->RadioButton2->isChecked())
        return UserReport::Status::Active;
    if (ui->RadioButton3->isChecked())
        return UserReport::Status::Inactive;
    return UserReport::Status::Both;
}

// `TForm40.Filtro`.
bool TForm40::Filtro()
{
    QString refused;
    const QString order = UserReport::orderList({ui->ComboBox1->currentText(), ui->ComboBox2->currentText(),
                                                 ui->ComboBox3->currentText(), ui->ComboBox4->currentText(),
                                                 ui->ComboBox5->currentText()},
                                                &refused);
    // An empty list means a column was refused. `m_query` then still holds the previous statement,
    // so callers must stop on false.
    if (order.isEmpty()) {
        Dialogs::warning(listingFailureMessage(
                             QStringLiteral("\"%1\" não é uma das colunas pelas quais a relação se ordena.").arg(refused)),
                         this);
        return false;
    }
    m_query = UserReport::employeeQuery(status(), ui->ComboBox6->currentText(), order);
    return true;
}

bool TForm40::someEmployee()
{
    if (!Filtro())
        return false;
    // Opens the query and fetches one row just to learn whether there is any; this source is then
    // dropped, and the designer and the export run `m_query` again.
    const auto rows = sourceOf(m_query);
    QString why;
    if (!rows->open(&why)) {
        Dialogs::warning(listingFailureMessage(why), this);
        return false;
    }
    if (!rows->next()) {
        Dialogs::information(QStringLiteral("Nenhum empregado com este filtro"), this);
        return false;
    }
    return true;
}

// "MONTA RELATÓRIO" (`TForm40.sBitBtn1Click`).
void TForm40::sBitBtn1Click()
{
    if (!someEmployee())
        return;
    // Made at the first click and kept for later ones. The window is its parent and owns it, and
    // the callbacks below rely on the window through `this`; the `QPointer` turns null if the
    // designer is destroyed earlier, and the next click makes another.
    if (!m_designer) {
        m_designer = new ReportDesigner(this);
        QStringList names{QStringLiteral("Empregados")};
        for (const UserReport::Pipeline &p : UserReport::pipelines())
            names << QString::fromLatin1(p.name);
        // `m_query` is read when the designer asks for the source, not when this is set up, so a
        // later click with other filters needs no new `setSources`.
        m_designer->setSources(names, [this](const QString &name) -> std::shared_ptr<Report::DataSource> {
            if (name == QLatin1String("Empregados"))
                return sourceOf(m_query);
            // The per-employee data follow the main window's current employee.
            Dataset *employee = DM().TblRegistro;
            const UserReport::Query q = UserReport::pipelineQuery(
                name, employee->value(QStringLiteral("numero")).toString(), employee->value(QStringLiteral("Empresa")).toString());
            // An empty statement means there is nothing to run for this name, and the designer
            // gets a null source.
            return q.sql.isEmpty() ? nullptr : sourceOf(q);
        });
        m_designer->setRunPreparer([this](Report::Run &run) {
            Dataset *company = DM().TblEmpresas;
            // `NomeEmpresa` and `Logo` must match the element names in `relato()`. Bytes that are
            // not a readable picture give a null `QImage`.
            run.setText(QStringLiteral("NomeEmpresa"), company->value(QStringLiteral("NomeEmpresa")).toString());
            run.setPicture(QStringLiteral("Logo"), QImage::fromData(company->value(QStringLiteral("Logo")).toByteArray()));
            // The status chosen when printing, also after the designer was opened.
            run.beforePrint(QStringLiteral("Detalhe"), [this](Report::BandContext &c) {
                // A null dismissal date marks someone still employed. The hook can only take rows
                // away: if the query was built for active employees and the choice is then changed
                // to inactive, its active rows are suppressed, but no dismissed ones are added.
                const bool dismissed = !c.value(QStringLiteral("DtDesligamento")).isNull();
                if ((status() == UserReport::Status::Active && dismissed)
                    || (status() == UserReport::Status::Inactive && !dismissed))
                    c.suppress();
            });
        });
    }
    // Done at every click, so an existing designer also starts again from one of the two layouts.
    m_designer->setReportLayout(ui->CheckBox2->isChecked() ? UserReport::relato() : UserReport::relatoV());
    // The size has to be set before the move, because centring uses half of the current rectangle.
    m_designer->resize(600, 400);
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        m_designer->move(screen->availableGeometry().center() - m_designer->rect().center());
    m_designer->show();
    m_designer->raise();
}

// "Exporta para planilha" (`TForm40.sButton2Click`).
void TForm40::sButton2Click()
{
    if (someEmployee())
        ExportaExcel();
}

// `TForm40.ExportaExcel`.
bool TForm40::ExportaExcel(QString *path)
{
    // Works on `m_query` as the last `Filtro` left it, so a caller other than the button must run
    // `Filtro` first.
    QSet<int> ticked;
    for (int i = 0; i < ui->CheckListBox1->count(); ++i)
        if (ui->CheckListBox1->item(i)->checkState() == Qt::Checked)
            ticked.insert(i);
    return EmployeeExport::write(m_query.sql, m_query.binds, ticked, this, path);
}

// `TForm40.SpeedButton3Click`.
void TForm40::SpeedButton3Click()
{
    Commands::open(QStringLiteral("TForm24"), this);
    // Taken from the working context after the call returns, whereas `FormShow` takes the name
    // from `TblEmpresas`.
    ui->Edit2->setText(context().EmpresaAtual);
}
