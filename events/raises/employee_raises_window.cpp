/*
 * Shows and edits the raises of the current employee, one row at a time, on the data module's
 * shared raises dataset. The constructor opens that dataset afresh and ties each field to a column
 * through the binder. Typing must reach the dataset before the current row changes, so moving and
 * adding go through postRow first and stop when it fails. Closing makes its own check in done.
 * Choosing a function also copies that function's CBO into the row.
 */
#include "employees/photo/photo_view.h"
#include "events/forms/employee_opener.h"
#include "events/forms/employee_rows.h"
#include "events/raises/employee_raises_window.h"

#include "core/commands/command_registry.h"
#include "core/context/working_context.h"
#include "core/data/data_module.h"
#include "platform/base/dialogs.h"
#include "platform/dataset/dataset.h"
#include "platform/dataset/statements/statement.h"
#include "platform/dataset/views/dataset_binder.h"
#include "platform/dataset/views/row_closing.h"
#include "platform/desktop/enter_navigation.h"
#include "platform/widgets/checks/event_watch.h"
#include "platform/widgets/editors/date_edit.h"
#include "platform/widgets/editors/money_edit.h"
#include "platform/widgets/text/text_room.h"

#include <QComboBox>
#include <QEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

Dataset &aumentos()
{
    return *DM().TblAumentos;
}

Dataset &registro()
{
    return *DM().TblRegistro;
}

// Builds a list from the first column of a query. A failed query gives an empty list and no
// message.
QComboBox *list(QWidget *parent, const QString &sql, bool editable)
{
    auto *c = new QComboBox(parent);
    c->setEditable(editable);
    Statement q(sql);
    if (q.exec().ok())
        while (q.next())
            c->addItem(q.value(0).toString());
    // Filling an empty combo box selects its first item by itself; clearing that keeps a value
    // nobody chose from showing.
    c->setCurrentIndex(-1);
    return c;
}

} // namespace

TForm22::TForm22(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Registro de aumentos salariais"));
    // A failure is only told: the window is still built.
    if (DbError e = aumentos().openFresh(); !e.ok())
        Dialogs::warning(errorText(e), this);
    m_binder = new DatasetBinder(&aumentos(), this);
    auto *v = new QVBoxLayout(this);
    auto *who = new QHBoxLayout;
    // The name is read once, here, and is not refreshed while the window is open.
    who->addWidget(new QLabel(QStringLiteral("%1 - %2").arg(registro().value(QStringLiteral("numero")).toString(),
                                                           registro().value(QStringLiteral("funcionario")).toString()),
                              this),
                   1);
    who->addWidget(PhotoView::ofCurrentEmployee(this));
    v->addLayout(who);
    auto *form = new QFormLayout;
    auto *data = new DateEdit(this);
    auto *valor = new MoneyEdit(this);
    auto *motivo = new QLineEdit(this);
    TextRoom::limit(motivo, 50);
    QComboBox *moeda = list(this, QStringLiteral("select Sigla from moeda order by Sigla"), false);
    auto *obs = new QPlainTextEdit(this);
    obs->setMaximumHeight(50);
    // Kept as a member because escolheFuncao reads the chosen text from it.
    cargo = list(this, QStringLiteral("select Funcao from funcao order by Funcao"), false);
    auto *horario = new QLineEdit(this);
    TextRoom::limit(horario, 30);
    // Offers the types already used in raises and, being editable, accepts a new one, which is
    // offered the next time the window is built.
    QComboBox *tipo = list(this, QStringLiteral("select distinct(Tipo) From AumentosSalariais order by Tipo"), true);
    TextRoom::limit(tipo, 10);
    auto *cbo = new QLineEdit(this);
    TextRoom::limit(cbo, 10);
    // Caption, editor and column of each field, in the order shown. The caption is not the column
    // name: "C.B.O." is stored in CBO and "Observações" in Observacao, so captions can change
    // without touching the binding.
    const QList<std::tuple<QString, QWidget *, QString>> fields = {
        {QStringLiteral("Data"), data, QStringLiteral("Data")},
        {QStringLiteral("Valor"), valor, QStringLiteral("Valor")},
        {QStringLiteral("Motivo"), motivo, QStringLiteral("Motivo")},
        {QStringLiteral("Moeda"), moeda, QStringLiteral("Moeda")},
        {QStringLiteral("Cargo/Função"), cargo, QStringLiteral("Cargo")},
        {QStringLiteral("Horário"), horario, QStringLiteral("Horario")},
        {QStringLiteral("Tipo"), tipo, QStringLiteral("Tipo")},
        {QStringLiteral("C.B.O."), cbo, QStringLiteral("CBO")},
        {QStringLiteral("Observações"), obs, QStringLiteral("Observacao")},
    };
    for (const auto &[caption, widget, field] : fields) {
        form->addRow(caption, widget);
        m_binder->bind(widget, field);
    }
    v->addLayout(form);
    auto *buttons = new QHBoxLayout;
    auto *prior = new QPushButton(QStringLiteral("<<"), this);
    auto *next = new QPushButton(QStringLiteral(">>"), this);
    auto *novoButton = new QPushButton(QStringLiteral("Novo"), this);
    auto *excluiButton = new QPushButton(QStringLiteral("Exclui"), this);
    auto *fecha = new QPushButton(QStringLiteral("Fecha"), this);
    for (QPushButton *b : {prior, next, novoButton, excluiButton, fecha})
        buttons->addWidget(b);
    v->addLayout(buttons);
    connect(prior, &QPushButton::clicked, this, [this] {
        // A row that could not be posted stays current, so that its typing can be corrected.
        if (!postRow())
            return;
        // Rows count from 0, so 0 is the first; the test also covers a negative row, when there is
        // no current one.
        if (aumentos().row() <= 0)
            Dialogs::information(QStringLiteral("Registro inicial"), this);
        else
            aumentos().prior();
    });
    connect(next, &QPushButton::clicked, this, [this] {
        if (!postRow())
            return;
        // With 5 raises the last is row 4. With none the limit becomes -1, so an empty history
        // gets the message too.
        if (aumentos().row() >= aumentos().recordCount() - 1)
            Dialogs::information(QStringLiteral("Final dos registros"), this);
        else
            aumentos().next();
    });
    connect(novoButton, &QPushButton::clicked, this, &TForm22::novo);
    connect(excluiButton, &QPushButton::clicked, this, &TForm22::exclui);
    connect(fecha, &QPushButton::clicked, this, &QDialog::close);
    // The activated signal comes from the user's choice and not from a change made by code, so
    // showing another raise does not replace its stored CBO.
    connect(cargo, qOverload<int>(&QComboBox::activated), this, [this] { escolheFuncao(); });
    // Leaving the list runs the same step, whether or not another function was picked.
    watchFocusOut(cargo, [this] { escolheFuncao(); });
    EnterNavigation::install(this);
}

TForm22::~TForm22() = default;

// Looks the chosen function up and writes its CBO into the current raise. The binder's pending
// input is submitted first, so the row already holds what was typed when the CBO is set.
void TForm22::escolheFuncao()
{
    // Nothing is chosen, so there is no function to look up and the CBO stays as it is.
    if (cargo->currentIndex() < 0)
        return;
    (void)m_binder->submit();
    Statement q(QStringLiteral("select Funcao, CBO from funcao where Funcao = :vFuncao"));
    q.bind(QStringLiteral("vFuncao"), cargo->currentText());
    if (!q.exec().ok())
        return;
    while (q.next()) {
        // The database may match text without regard to case, so the name is compared again
        // exactly: with "Pintor" chosen, a row "PINTOR" is passed over and the search goes on.
        if (q.value(0).toString() != cargo->currentText())
            continue;
        Dataset &d = aumentos();
        // A value can be set only while the row is being edited; if the edit cannot start, the CBO
        // is left unchanged.
        if (!d.isEditing() && !d.edit().ok())
            return;
        d.setValue(QStringLiteral("CBO"), q.value(1));
        return;
    }
}

void TForm22::novo()
{
    // The raise being edited is settled before a new row takes its place.
    if (!postRow())
        return;
    (void)appendEmployeeRow(aumentos(), this);
}

void TForm22::exclui()
{
    Dataset &d = aumentos();
    (void)removeAfterAsking(
        d, [&d] { return removeQuestion(d.value(QStringLiteral("Data")).toDate().toString(QStringLiteral("dd/MM/yyyy"))); },
        this);
}

// False means the row was not posted; callers then give up what they were about to do.
bool TForm22::postRow()
{
    return postEditedRow(*m_binder, aumentos(), this);
}

// Accepting, rejecting and the close button of a QDialog all end here, so this one check covers
// them. Returning without calling the base keeps the window open with the typing in it.
void TForm22::done(int result)
{
    if (!postOrDiscardOnClose(*m_binder, aumentos(), QStringLiteral("O aumento não foi gravado"), this))
        return;
    QDialog::done(result);
}

namespace Raises {

// Registers the name under which the window is opened; the window itself is created only when the
// command runs.
void registraTForm22()
{
    registerEmployeeOpener(QStringLiteral("TForm22"), [] { Commands::openModal<TForm22>(); });
}

} // namespace Raises
