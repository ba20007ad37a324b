/*
 * Runs the dated database changes from a dialog that drives itself. The first showing reads the
 * stored date and queues the connection; once connected, the run is queued 200 ms later and ends
 * by accepting the dialog, while a failed connection ends it as rejected. The hidden list box
 * carries the items from the constructor to the run, and the named connection stays registered
 * until the destructor.
 */
#include "core/schema_update/schema_update_window.h"

#include "ui_schema_update_window.h"

#include "core/context/working_context.h"
#include "core/database/bounded_connect.h"
#include "core/schema_update/dated_update.h"
#include "core/settings/ini_file.h"
#include "core/settings/program_folder.h"
#include "core/settings/rure_settings.h"
#include "platform/base/dialogs.h"

#include <QSqlDatabase>
#include <QTimer>

// Only a reference to `ctx` is kept, so the context must outlive the window.
TForm171::TForm171(const WorkingContext &ctx, QWidget *parent, int connectBoundMs)
    : QDialog(parent)
    , ui(new Ui::TForm171)
    , m_ctx(ctx)
    , m_boundMs(connectBoundMs)
{
    ui->setupUi(this);
    ui->ListBox4->hide();
    ui->sButton1->hide();
    ui->ListBox4->addItems(DatedUpdate::items());
    connect(ui->sButton1, &QPushButton::clicked, this, &TForm171::ExecutaAtualizacoes);
}

TForm171::~TForm171()
{
    delete ui;
    if (QSqlDatabase::contains(connectionName())) {
        // `false` keeps the lookup from opening the connection. The returned handle dies with this
        // statement, because removeDatabase() must not find a copy still in use.
        QSqlDatabase::database(connectionName(), false).close();
        QSqlDatabase::removeDatabase(connectionName());
    }
}

QString TForm171::connectionName()
{
    return QStringLiteral("tavolim-atualizacao");
}

void TForm171::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // A dialog can receive several show events; the flag lets only the first one start the
    // sequence.
    if (m_started)
        return;
    m_started = true;
    ui->sGauge1->setValue(0);
    // The closing "*" item is not counted by run(), so a list of two entries gives a maximum of 1.
    ui->sGauge1->setMaximum(std::max(0, ui->ListBox4->count() - 1));
    const QString ini = ProgramFolder::iniPath();
    m_storedDate = IniFile::read(ini, RureSettings::SecaoAtualizado, QStringLiteral("Data"));
    if (m_storedDate.isEmpty()) {
        // Lies before the date of the built-in item, so a first run sends its statement.
        m_storedDate = QStringLiteral("01/01/1900");
        IniFile::write(ini, RureSettings::SecaoAtualizado, QStringLiteral("Data"), m_storedDate);
    }
    ui->Label6->setText(QStringLiteral("Data base: ") + m_storedDate);
    // Deferred so the window paints before the connection blocks.
    QTimer::singleShot(0, this, [this] {
        if (!ConectaBase()) {
            done(QDialog::Rejected);
            return;
        }
        QTimer::singleShot(200, this, &TForm171::ExecutaAtualizacoes);
    });
}

// Does nothing, so code that has to end the dialog as rejected must call done(), as showEvent()
// does.
void TForm171::reject()
{
}

// `TForm171.ConectaBase`.
bool TForm171::ConectaBase()
{
    if (m_ctx.BaseDados.isEmpty()) {
        Dialogs::information(BoundedConnect::EmptyNameMessage, this);
        return false;
    }
    QString why;
    const BoundedConnect::Result result =
        BoundedConnect::open(BoundedConnect::contextSettings(m_ctx), connectionName(), &why, m_boundMs);
    return BoundedConnect::tellResult(result, why, this);
}

// `TForm171.ExecutaAtualizacoes`.
void TForm171::ExecutaAtualizacoes()
{
    // The timer can fire after the dialog has ended. An accepted dialog has a nonzero result; a
    // rejected one has 0 and is recognised by no longer being visible.
    if (result() != 0 || !isVisible())
        return;
    QStringList list;
    for (int i = 0; i < ui->ListBox4->count(); ++i)
        list << ui->ListBox4->item(i)->text();
    const DatedUpdate::Outcome outcome = DatedUpdate::run(
        QSqlDatabase::database(connectionName(), false), m_storedDate, list,
        [this](int n) { ui->sGauge1->setValue(n); });
    // `lastDate` is empty when no dated item came before the end mark; the stored date then stays.
    if (outcome.completed && !outcome.lastDate.isEmpty())
        IniFile::write(ProgramFolder::iniPath(), RureSettings::SecaoAtualizado, QStringLiteral("Data"),
                       outcome.lastDate);
    accept();
}
