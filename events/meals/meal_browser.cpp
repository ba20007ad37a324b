/*
 * Lists meal records in a grid, narrowed by period, company, workplace and employee number, and
 * lets the user pick one. Every change of a criterion ends in Filtro, which rebuilds the query
 * from the widgets and replaces all the rows; the number field passes through Edit1Exit first, to
 * be padded and checked. A double click leaves the shared meal dataset on the chosen record and
 * accepts the dialog. The employee number and company also travel through the working context,
 * which the employee picker shares.
 */
#include "events/meals/meal_browser.h"

#include "core/context/working_context.h"
#include "core/data/data_module.h"
#include "core/database/item_lists.h"
#include "core/output/all_entry.h"
#include "employees/pickers/employee_picker.h"
#include "events/meals/meal_rows_model.h"
#include "platform/base/dialogs.h"
#include "platform/base/period_text.h"
#include "platform/dataset/dataset.h"
#include "platform/dataset/statements/statement.h"
#include "platform/desktop/enter_navigation.h"
#include "platform/widgets/checks/period_check.h"
#include "platform/widgets/editors/date_edit.h"
#include "platform/widgets/text/text_room.h"

#include <QComboBox>
#include <QFocusEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// Stands for "no number given": Filtro leaves the employee condition out when the field holds
// exactly this text, so it must keep the eight digits Edit1Exit pads to.
const QString NoEmployee = QStringLiteral("00000000");

} // namespace

// The widgets and the model must exist before the connections and the closing call to Filtro,
// which reads them all.
TForm63::TForm63(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TForm63"));
    setWindowTitle(QStringLiteral("Mostra registros de refeição"));
    auto *layout = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    layout->addLayout(form);
    auto *period = new QHBoxLayout;
    De = new DateEdit(this);
    Ate = new DateEdit(this);
    period->addWidget(De);
    period->addWidget(new QLabel(QStringLiteral("até"), this));
    period->addWidget(Ate);
    period->addStretch();
    form->addRow(QStringLiteral("Data de..."), period);
    Empresa = new QComboBox(this);
    Empresa->setEditable(true);
    Empresa->addItem(AllEntry::AllCompanies);
    Empresa->addItems(ItemLists::values(QStringLiteral("select NomeEmpresa from empresas order by NomeEmpresa")));
    form->addRow(QStringLiteral("Empresa"), Empresa);
    Local = new QComboBox(this);
    Local->setEditable(true);
    // This entry has to be one that AllEntry::allOthers recognises, otherwise Filtro would search
    // for a workplace of this name.
    Local->addItem(QStringLiteral("Todos os locais de trabalho"));
    Local->addItems(ItemLists::values(QStringLiteral("select Unidade from unidades order by Unidade")));
    form->addRow(QStringLiteral("Local de trabalho"), Local);
    auto *numberRow = new QHBoxLayout;
    Matricula = new QLineEdit(NoEmployee, this);
    TextRoom::limit(Matricula, 8);
    Matricula->setMaximumWidth(110);
    auto *search = new QPushButton(QStringLiteral("..."), this);
    // Without this, a QDialog would let Enter press the button while the user is only moving
    // between fields.
    search->setAutoDefault(false);
    numberRow->addWidget(Matricula);
    numberRow->addWidget(search);
    numberRow->addStretch();
    form->addRow(QStringLiteral("Matrícula"), numberRow);

    Grade = new QTableView(this);
    m_model = new MealRowsModel(this);
    Grade->setModel(m_model);
    Grade->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Grade->setSelectionBehavior(QAbstractItemView::SelectRows);
    Grade->setMinimumSize(720, 300);
    layout->addWidget(Grade);
    auto *close = new QPushButton(QStringLiteral("Fecha"), this);
    close->setAutoDefault(false);
    layout->addWidget(close, 0, Qt::AlignRight);

    connect(close, &QPushButton::clicked, this, &TForm63::reject);
    connect(Grade, &QTableView::doubleClicked, this, [this](const QModelIndex &i) { escolhe(i.row()); });
    // The activated signal comes from the user's choice only, so filling the lists above runs no
    // query.
    connect(Empresa, &QComboBox::activated, this, &TForm63::Filtro);
    connect(Local, &QComboBox::activated, this, &TForm63::Filtro);
    // Order matters: the company goes into the context before the picker opens and the number is
    // read from it afterwards. Setting the text by code moves no focus, hence the direct call to
    // Edit1Exit.
    connect(search, &QPushButton::clicked, this, [this] {
        context().EmpresaAtual = Empresa->currentText();
        TForm53::escolhe(this);
        Matricula->setText(context().MatriculaAtual);
        Edit1Exit();
    });
    for (QWidget *w : {static_cast<QWidget *>(De), static_cast<QWidget *>(Ate), static_cast<QWidget *>(Empresa),
                       static_cast<QWidget *>(Local), static_cast<QWidget *>(Matricula)})
        w->installEventFilter(this);
    EnterNavigation::install(this);
    Filtro();
}

bool TForm63::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusOut) {
        const auto reason = static_cast<QFocusEvent *>(event)->reason();
        // Switching to another window or opening a drop-down also takes the focus away, but the
        // criterion is not finished then, so no query runs.
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) {
            if (watched == Matricula)
                Edit1Exit();
            else
                Filtro();
        }
    }
    // The event is passed on, so the widgets still do their own focus handling.
    return QDialog::eventFilter(watched, event);
}

// `TForm63.Edit1Exit`.
void TForm63::Edit1Exit()
{
    // Pads with zeros on the left: "123" becomes "00000123", and an empty field becomes
    // NoEmployee, which lists everyone.
    const QString number = Matricula->text().trimmed().rightJustified(8, QLatin1Char('0'));
    Matricula->setText(number);
    context().MatriculaAtual = number;
    QVariant left;
    // The company is the one of the meal row the register stands on, as it always was.
    const QString company = hasDM() && DM().TblRefeicao->isOpen() ? DM().TblRefeicao->value(QStringLiteral("Empresa")).toString()
                                                                  : Empresa->currentText();
    // Counts the dismissed registrations of this number and company. If the query fails, the
    // condition is false and the listing goes ahead.
    if (number != NoEmployee
        && Statement::scalar(QStringLiteral("select count(*) from registro where (numero = :vNumero) and "
                                            "(Empresa = :vEmpresa) and (DtDesligamento is not null)"),
                             {{QStringLiteral("vNumero"), number}, {QStringLiteral("vEmpresa"), company}}, &left)
               .ok()
        && left.toInt() > 0) {
        Dialogs::information(QStringLiteral("Empregado desligado!"), this);
        // The grid keeps the rows of the previous listing.
        return;
    }
    Filtro();
}

void TForm63::Filtro()
{
    // The column order is a contract with MealRowsModel: values are read by position below, and
    // escolhe later finds number, company and date by the model's column constants.
    QString sql = QStringLiteral(
        "select f.data, f.Matricula, r.funcionario, r.lotacao, f.DesjejumM, f.Almoco, f.DesjejumT, f.Janta, f.Ceia, "
        "f.Ticket, f.Valor, f.Empresa from registro r join refeicao f on (f.Matricula = r.numero) and (f.Empresa = r.Empresa)");
    // Conditions and their values grow side by side; typed text reaches the SQL only as bound
    // values.
    QStringList where;
    QVariantMap binds;
    if (Matricula->text() != NoEmployee) {
        where << QStringLiteral("(f.Matricula = :vMatricula)");
        binds.insert(QStringLiteral("vMatricula"), Matricula->text());
    }
    if (!AllEntry::allCompanies(Empresa->currentText())) {
        where << QStringLiteral("(f.Empresa = :vEmpresa)");
        binds.insert(QStringLiteral("vEmpresa"), Empresa->currentText());
    }
    if (!AllEntry::allOthers(Local->currentText())) {
        where << QStringLiteral("(r.lotacao = :vLotacao)");
        binds.insert(QStringLiteral("vLotacao"), Local->currentText());
    }
    // A half-typed or reversed period would list nothing: the list waits for it to be corrected.
    if (!periodFilters(De, Ate, this, m_toldReversed,
                       endBeforeStartText(QStringLiteral("Data de"), De->date(), QStringLiteral("até"), Ate->date())))
        return;
    // A start typed with the end still empty lists from the start on: an empty end is no end.
    if (De->date().isValid()) {
        where << QStringLiteral("(f.data >= :vDe)");
        binds.insert(QStringLiteral("vDe"), De->date());
        if (Ate->date().isValid()) {
            where << QStringLiteral("(f.data <= :vAte)");
            binds.insert(QStringLiteral("vAte"), Ate->date());
        }
    }
    // With number "00000123" and only a start date, this gives " where (f.Matricula = :vMatricula)
    // and (f.data >= :vDe)"; with no criterion the clause is left out.
    if (!where.isEmpty())
        sql += QStringLiteral(" where ") + where.join(QStringLiteral(" and "));
    sql += QStringLiteral(" order by f.data desc, f.Empresa, f.Matricula");
    Statement read(sql);
    read.bind(binds);
    QVector<QVariantList> rows;
    const DbError e = read.exec();
    while (e.ok() && read.next()) {
        QVariantList row;
        row.reserve(MealRowsModel::ColumnCount);
        for (int c = 0; c < MealRowsModel::ColumnCount; ++c)
            row << read.value(c);
        rows << std::move(row);
    }
    // Runs after a failed query too: the grid is then emptied before the warning, so old rows do
    // not pass for the new result.
    m_model->setRows(std::move(rows));
    // A reset model shows every column again.
    Grade->setColumnHidden(MealRowsModel::Company, true);
    if (!e.ok())
        Dialogs::warning(e.message, this);
}

// The row must belong to the list now in the model; a row of -1, as an invalid index gives, is
// ignored and the dialog stays open.
void TForm63::escolhe(int row)
{
    if (row < 0 || row >= m_model->rowCount() || !hasDM())
        return;
    Dataset &meals = *DM().TblRefeicao;
    // The list was read now; the rows at hand may be older than another clerk's meal.
    (void)meals.openFresh();
    // One employee has many meals and a number is only meaningful within its company, so the
    // record is sought by all three fields, using the model's raw values.
    meals.locate(QStringLiteral("Matricula;Empresa;data"),
                 {m_model->raw(row, MealRowsModel::Number), m_model->raw(row, MealRowsModel::Company),
                  m_model->raw(row, MealRowsModel::Date)});
    accept();
}
