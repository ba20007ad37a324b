/*
 * Edits the termination of one employee and prints its documents. Three sources meet on the page:
 * the employee's own row, the `rescisao` row of the data module through m_binder, and the rubrics
 * through a nested detail tab. Entering a bound termination field starts or edits the `rescisao`
 * row, and postTermination(), registered with the record as a detail post, later stores or drops
 * it. Leaving a rubric field recalculates that rubric. Printing posts first and then reads the
 * stored rows back, so the forms do not depend on what the editors hold.
 */
#include "employees/record/financial/financeiro_termination.h"

#include "core/data/data_module.h"
#include "core/database/item_lists.h"
#include "core/output/report_output.h"
#include "employees/cascade/key_cascade.h"
#include "employees/financial/financial_documents.h"
#include "employees/financial/rubric_calculator.h"
#include "employees/financial/termination.h"
#include "employees/record/employee_record.h"
#include "employees/record/exit_watch.h"
#include "employees/record/record_actions.h"
#include "employees/record/tab_builder.h"
#include "employees/record/tabs/detail_tab.h"
#include "platform/base/dialogs.h"
#include "platform/dataset/dataset.h"
#include "platform/dataset/statements/statement.h"
#include "platform/dataset/statements/transaction.h"
#include "platform/dataset/views/after_reread.h"
#include "platform/dataset/views/dataset_binder.h"
#include "platform/report/pages/document.h"
#include "platform/widgets/choices/choice_combo.h"
#include "platform/widgets/choices/suggestion_combo.h"
#include "platform/widgets/editors/date_edit.h"
#include "platform/widgets/editors/money_edit.h"
#include "platform/widgets/text/text_room.h"

#include <QGridLayout>

#include <algorithm>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// The dataset belongs to the data module and not to this tab, so its open, edit and insert states
// can change outside this code. Callers therefore test the state each time and keep no copy of it.
Dataset &rescisao()
{
    return *DM().Tblrescisao;
}

DetailTabConfig rubricsDescription()
{
    using K = DetailField::Kind;
    DetailTabConfig c;
    c.objectName = QStringLiteral("Rubricas");
    c.right = QStringLiteral("TabSheet18");
    c.title = QStringLiteral("Discriminação das verbas rescisórias");
    c.dataset = QStringLiteral("TblRubricas");
    c.showsEmployee = false;
    c.grid = {{QStringLiteral("Rubrica")},
              {QStringLiteral("tipo"), QStringLiteral("Tipo")},
              {QStringLiteral("valor"), QStringLiteral("Valor")},
              {QStringLiteral("percentual"), QStringLiteral("Percentual")}};
    // The names in the second place are the keys by which editor() is asked for a widget further
    // down. Renaming "meses", "valor", "salbase" or "horas" here without changing those calls cuts
    // the calculation off from its input.
    c.fields = {{QStringLiteral("Rubrica"), QStringLiteral("Rubrica"), K::Lookup, 0,
                 QStringLiteral("SELECT rubrica FROM cadrubricas ORDER BY rubrica")},
                {QStringLiteral("Percentual"), QStringLiteral("percentual"), K::Money},
                {QStringLiteral("Meses"), QStringLiteral("meses"), K::Integer},
                {QStringLiteral("Dias"), QStringLiteral("dias"), K::Integer},
                {QStringLiteral("Horas"), QStringLiteral("horas"), K::Text, 6},
                {QStringLiteral("Base de cálculo"), QStringLiteral("salbase"), K::Money},
                {QStringLiteral("Valor"), QStringLiteral("valor"), K::Money}};
    // No standard captions here: buildRubrics() adds its own buttons, since a new rubric needs
    // values copied in and a deletion asks with the rubric's name.
    c.newCaption.clear();
    c.deleteCaption.clear();
    c.keyField = QStringLiteral("Rubrica");
    return c;
}

// Returns the number an editor holds, or an invalid QVariant when there is none, so that callers
// can tell a blank from a zero. In a line edit " 12 " gives 12, blanks alone give an invalid
// value, and text that is no integer gives 0, as toInt() does. A null widget or one of another
// class also gives an invalid value.
QVariant numberIn(QWidget *w)
{
    if (auto *money = qobject_cast<MoneyEdit *>(w))
        return money->value();
    if (auto *line = qobject_cast<QLineEdit *>(w))
        return line->text().trimmed().isEmpty() ? QVariant() : QVariant(line->text().trimmed().toInt());
    return {};
}

} // namespace

TerminationTab::TerminationTab(EmployeeRecord &record, QWidget *parent)
    : QWidget(parent)
    , m_record(record)
{
    setObjectName(QStringLiteral("tsRescisao"));
    auto *layout = new QVBoxLayout(this);
    auto *top = new QWidget(this);
    buildTermination(top);
    layout->addWidget(top);
    // Creates m_rubrics, so it has to run before the two lines that size it and place it.
    buildRubrics();
    // The list keeps room for several rubrics; the page scrolls.
    m_rubrics->setMinimumHeight(360);
    layout->addWidget(m_rubrics, 1);

    auto *docs = new QHBoxLayout;
    const QList<QPair<QString, Document>> buttons{
        {QStringLiteral("Termo de Homologação de Rescisão"), Document::Homologacao},
        {QStringLiteral("Termo de Quitação de Rescisão"), Document::Quitacao},
        {QStringLiteral("Termo de Rescisão"), Document::Rescisao},
        {QStringLiteral("Aviso Indenizado"), Document::AvisoIndenizado},
        {QStringLiteral("Aviso Trabalhado"), Document::AvisoTrabalhado}};
    for (const auto &[caption, which] : buttons) {
        auto *b = new QPushButton(caption, this);
        b->setAutoDefault(false);
        // The lambda keeps its own copy of the value, because the list of buttons is gone once the
        // constructor returns.
        connect(b, &QPushButton::clicked, this, [this, w = which] { printDocument(w); });
        docs->addWidget(b);
    }
    docs->addStretch();
    layout->addLayout(docs);
}

// Lays out two groups of fields in one grid. Those made by the builder's own date and integer
// calls belong to the employee's record, while those made by `suggest` and `plain` belong to the
// termination row and go through m_binder.
void TerminationTab::buildTermination(QWidget *page)
{
    TabBuilder b(page, m_record, 2);
    b.date(QStringLiteral("Período aviso prévio (informar mesmo que indenizado)"), QStringLiteral("AvisoDe"));
    b.date(QStringLiteral("a"), QStringLiteral("AvisoAte"));
    DateEdit *desligamento = b.date(QStringLiteral("Dt de Desligamento"), QStringLiteral("DtDesligamento"));
    onExit(desligamento, this, [this] { RecordActions::desligamentoSaiu(m_record, this); });
    m_family = new QLabel(page);
    m_family->setObjectName(QStringLiteral("QtdSalarioFamilia"));
    m_dependants = new QLabel(page);
    m_dependants->setObjectName(QStringLiteral("QtdDependentesIR"));
    b.place(QStringLiteral("Salário família..........."), m_family);
    b.place(QStringLiteral("Dependentes IR......."), m_dependants);
    b.integer(QStringLiteral("Horas/mês.."), QStringLiteral("CargaMes"));

    // The termination row: its own binder on the employee's `rescisao` row.
    m_binder = new DatasetBinder(&rescisao(), this);
    // The object name is the prefix plus the field, as in "rescisao_Tipo". The prefix is more than
    // a label: the loop at the end of this method finds by it the fields that must start a
    // termination row. The suggestions are the distinct values already stored in that column.
    const auto suggest = [&](const QString &caption, const QString &field, const QString &sql, int size) {
        auto *combo = new SuggestionCombo(page);
        combo->setObjectName(QStringLiteral("rescisao_") + field);
        combo->setItemProvider(ItemLists::query(sql));
        TextRoom::limit(combo, size);
        b.place(caption, combo);
        m_binder->bind(combo, field);
        return combo;
    };
    const auto plain = [&](const QString &caption, QWidget *w, const QString &field) {
        w->setObjectName(QStringLiteral("rescisao_") + field);
        b.place(caption, w);
        m_binder->bind(w, field);
        return w;
    };
    suggest(QStringLiteral("Tipo de contrato"), QStringLiteral("Tipo"),
            QStringLiteral("select distinct(tipo) as tipo from rescisao order by tipo"), 50);
    auto *causa = new ChoiceCombo(page);
    causa->setItems(QStringList{QStringLiteral("Despedida com justa causa, pelo empregador"),
                                QStringLiteral("Despedida sem justa causa, pelo empregador"),
                                QStringLiteral("Pedido de demissão pelo empregado"),
                                QStringLiteral("Término do contrato de trabalho")});
    plain(QStringLiteral("Causa da rescisão"), causa, QStringLiteral("causa"));
    plain(QStringLiteral("Férias vencidas (período aquisitivo)"), new DateEdit(page), QStringLiteral("feriasde"));
    plain(QStringLiteral("a"), new DateEdit(page), QStringLiteral("feriasate"));
    suggest(QStringLiteral("Categoria do empregado"), QStringLiteral("categoria"),
            QStringLiteral("select distinct(categoria) as categoria from rescisao order by categoria"), 50);
    suggest(QStringLiteral("Sindicato"), QStringLiteral("sindicato"),
            QStringLiteral("select distinct(sindicato) as sindicato from rescisao order by sindicato"), 50);
    const auto text = [&](int size) {
        auto *e = new QLineEdit(page);
        TextRoom::limit(e, size);
        return e;
    };
    plain(QStringLiteral("Código sindical"), text(15), QStringLiteral("codsinsical"));
    plain(QStringLiteral("CNPJ do Sindicato"), text(20), QStringLiteral("cnpjsind"));
    plain(QStringLiteral("Código do afastamento"), text(10), QStringLiteral("codafasta"));
    plain(QStringLiteral("Dt do afastamento"), new DateEdit(page), QStringLiteral("dtafasta"));
    plain(QStringLiteral("Pensão alim (%) TRCT "), new MoneyEdit(page), QStringLiteral("pensaotrct"));
    plain(QStringLiteral("Pensão alim (%) FGTS"), new MoneyEdit(page), QStringLiteral("pensaofgts"));
    plain(QStringLiteral("Salário contribuição"), new MoneyEdit(page), QStringLiteral("salcontribui"));
    plain(QStringLiteral("Remuneração mês anterior"), new MoneyEdit(page), QStringLiteral("salantes"));
    b.finish();
    // Two pairs to a row leave room for the captions on one line (the dotted counters would
    // break at a dot otherwise).
    for (QLabel *label : page->findChildren<QLabel *>())
        label->setWordWrap(false);
    // Runs after all the fields are placed, since it only sees widgets that exist by now. A field
    // without the prefix would take typing with no row in edit behind it.
    for (QWidget *w : page->findChildren<QWidget *>()) {
        if (w->objectName().startsWith(QLatin1String("rescisao_")))
            onEnter(w, this, [this] { ensureTerminationRow(); });
    }
    // Hands the storing of this row to the record, so that it is posted together with the employee
    // and needs no button of its own.
    m_record.addDetailPost(this, [this] { return postTermination(); });
}

// Builds the rubric list and adds what the generic tab lacks: a credit/debit choice kept as "C" or
// "D" in `tipo`, three buttons, and the calculation when certain fields are left. The radio
// buttons are not bound to the dataset, so `show` and `choose` carry the value in each direction.
void TerminationTab::buildRubrics()
{
    m_rubrics = new DetailTab(rubricsDescription(), m_record, this);
    auto *tipo = new QWidget(m_rubrics);
    auto *row = new QHBoxLayout(tipo);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(new QLabel(QStringLiteral("Tipo"), tipo));
    auto *credito = new QRadioButton(QStringLiteral("Crédito"), tipo);
    credito->setObjectName(QStringLiteral("TipoCredito"));
    auto *debito = new QRadioButton(QStringLiteral("Débito"), tipo);
    debito->setObjectName(QStringLiteral("TipoDebito"));
    row->addWidget(credito);
    row->addWidget(debito);
    row->addStretch();
    m_rubrics->extraArea()->addWidget(tipo);
    Dataset *d = m_rubrics->dataset();
    const auto show = [d, credito, debito] {
        const QString t = d->isOpen() ? d->value(QStringLiteral("tipo")).toString() : QString();
        credito->setChecked(t == QLatin1String("C"));
        debito->setChecked(t == QLatin1String("D"));
    };
    // Rubrics waiting to be re-read (the employee moved or took another key) are read once the
    // event loop is back, as the grid and the bound fields read them: a loop over employees, or
    // the post of a new key, does not read them at each notice.
    auto *soon = new AfterReread(tipo, show);
    const auto showSoon = [soon, d] { soon->request(d); };
    // Four signals are needed because `tipo` on screen can go stale by a change of state, of row,
    // of value or of the whole row set.
    connect(d, &Dataset::stateChanged, this, showSoon);
    connect(d, &Dataset::currentChanged, this, showSoon);
    connect(d, &Dataset::fieldChanged, this, showSoon);
    connect(d, &Dataset::rowsReset, this, showSoon);
    // Writes only into a row that is already in edit or can be put there. With no rows and no
    // insert under way, or with a refused edit, the click changes nothing in the dataset.
    const auto choose = [d](const QString &t) {
        if (d->isOpen() && (d->isEditing() || (!d->isEmpty() && d->edit().ok())))
            d->setValue(QStringLiteral("tipo"), t);
    };
    // Uses clicked and not toggled: setChecked() in `show` does not emit clicked, so displaying a
    // row never writes to it or puts it in edit.
    connect(credito, &QRadioButton::clicked, this, [choose] { choose(QStringLiteral("C")); });
    connect(debito, &QRadioButton::clicked, this, [choose] { choose(QStringLiteral("D")); });

    connect(m_rubrics->addButton(QStringLiteral("Nova")), &QPushButton::clicked, this, [this] { newRubric(); });
    connect(m_rubrics->addButton(QStringLiteral("Grava")), &QPushButton::clicked, this, [this] { m_rubrics->post(); });
    connect(m_rubrics->addButton(QStringLiteral("Exclui")), &QPushButton::clicked, this, [this] { deleteRubric(); });
    // Leaving the months only limits them, while leaving the value or the base recalculates the
    // rubric. Percentage, days and hours have no handler of their own and count at the next
    // calculation.
    onExit(m_rubrics->editor(QStringLiteral("meses")), this, [this] { monthsLeft(); });
    onExit(m_rubrics->editor(QStringLiteral("valor")), this, [this] { calculate(); });
    onExit(m_rubrics->editor(QStringLiteral("salbase")), this, [this] { calculate(); });
}

// The counts come from other tables than the ones edited here, so they are read again whenever the
// page is shown.
void TerminationTab::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    refreshCounts();
}

void TerminationTab::refreshCounts()
{
    const auto count = [this](const QString &sql) {
        QVariant v;
        const DbError e = Statement::scalar(sql, {{QStringLiteral("n"), m_record.numero()},
                                                  {QStringLiteral("e"), m_record.empresa()}},
                                            &v);
        // A failed query shows an empty label and not "0", which would read as a real count. A
        // result of 3 shows as "3".
        return e.ok() ? QString::number(v.toLongLong()) : QString();
    };
    m_family->setText(count(QStringLiteral("select count(*) from salariofamilia where numero = :n and empresa = :e")));
    m_dependants->setText(count(QStringLiteral("select count(*) from benefrios where matricula = :n and empresa = :e")));
}

// Brings the termination row into a state that accepts typing and says whether it did. The cases
// go in order: no employee or a dataset that will not open gives false, a row already in edit is
// left as it is, a stored row is put in edit, and an empty dataset gets a new row. Called on each
// entry into a field, so it must not start a second row.
bool TerminationTab::ensureTerminationRow()
{
    Dataset &d = rescisao();
    if (!m_record.hasEmployee())
        return false;
    if (!d.isOpen() && !d.open().ok())
        return false;
    if (d.isEditing())
        return true;
    if (!d.isEmpty())
        return d.edit().ok();
    if (const DbError e = d.append(); !e.ok()) {
        Dialogs::error(e.message, this);
        return false;
    }
    return true;
}

// Stores the termination row, and returns true also when there was nothing to store. An untouched
// row is cancelled, a stored one is written directly, and a new one is inserted under a
// transaction that first looks for a row of the same employee.
bool TerminationTab::postTermination()
{
    // Comes before the state is tested, so that text still in an editor reaches the row and counts
    // as typing.
    m_binder->submit();
    Dataset &d = rescisao();
    if (!d.isOpen() || !d.isEditing())
        return true;
    // A row started by entering a field, with nothing typed into it, is not stored.
    static const QStringList typed{"Tipo",     "causa",     "feriasde",   "feriasate",  "categoria",
                                   "sindicato", "codsinsical", "cnpjsind", "codafasta", "dtafasta",
                                   "pensaotrct", "pensaofgts", "salcontribui", "salantes"};
    // The list has to name each field bound in buildTermination(). A new row whose only typing is
    // in a field left out of it would count as empty and be cancelled. A zero counts as typed,
    // because its text is "0" and not empty.
    const bool empty = std::all_of(typed.cbegin(), typed.cend(), [&d](const QString &field) {
        const QVariant v = d.value(field);
        return v.isNull() || v.toString().isEmpty();
    });
    // The emptiness test applies to new rows only: a stored row whose fields were all cleared is a
    // real change and is written.
    if (!d.isModified() || (d.state() == Dataset::State::Insert && empty)) {
        d.cancel();
        return true;
    }
    // A failed store still counts as done when the dataset has left edit, because nothing is then
    // pending here.
    if (d.state() != Dataset::State::Insert)
        return DM().grava(d, this).ok() || !d.isEditing();
    // The employee has one termination row. Another clerk on this tab may have stored it since
    // this one was started: the employee is held from the question to the insert, and a row found
    // takes this typing over it instead of a second row being stored.
    Transaction t(d.connectionName());
    // The hold, the count and the insert all name the dataset's connection, since only statements
    // on the connection of the transaction are covered by it. If the transaction did not start,
    // its error takes the path of a failed query.
    DbError e = t.isActive() ? Cascade::holdEmployee({m_record.numero(), m_record.empresa()}, d.connectionName()) : t.error();
    QVariant stored;
    if (e.ok())
        e = Statement::scalar(QStringLiteral("SELECT COUNT(*) FROM rescisao WHERE Matricula = :n AND Empresa = :e"),
                              {{QStringLiteral("n"), m_record.numero()}, {QStringLiteral("e"), m_record.empresa()}}, &stored,
                              d.connectionName());
    if (!e.ok()) {
        Dialogs::warning(errorText(e), this);
        return false;
    }
    // The transaction, and with it the hold on the employee, is ended before the typing is laid
    // over the row found.
    if (stored.toInt() > 0) {
        (void)t.rollback();
        DM().sobrepoeLinhaGravada(d, this);
        return false;
    }
    if (!DM().grava(d, this).ok())
        return !d.isEditing();
    if (e = t.commit(); !e.ok()) {
        Dialogs::warning(errorText(e), this);
        return false;
    }
    return true;
}

// Limits the months just typed and writes the result into the rubric. A blank field returns early,
// so leaving it empty neither writes a zero nor puts the row in edit.
void TerminationTab::monthsLeft()
{
    Dataset *d = m_rubrics->dataset();
    const QVariant typed = numberIn(m_rubrics->editor(QStringLiteral("meses")));
    if (!typed.isValid() || (d->isEmpty() && !d->isEditing()))
        return;
    if (!d->isEditing() && !d->edit().ok())
        return;
    d->setValue(QStringLiteral("meses"), RubricCalculator::limitMonths(typed.toInt()));
}

// Works out the value of the current rubric and writes it to `valor`. The row must be open and in
// edit first, because the result is set on the dataset and not on the editor.
void TerminationTab::calculate()
{
    Dataset *d = m_rubrics->dataset();
    if (!d->isOpen() || (d->isEmpty() && !d->isEditing()))
        return;
    if (!d->isEditing() && !d->edit().ok())
        return;
    // The inputs come from the editors, so what the clerk sees is what is calculated. Blank ones
    // arrive as invalid values and not as zeros.
    const auto in = [this](const char *field) { return numberIn(m_rubrics->editor(QLatin1String(field))); };
    auto *horas = qobject_cast<QLineEdit *>(m_rubrics->editor(QStringLiteral("horas")));
    RubricCalculator::Rubric r{in("valor"), in("percentual"), in("salbase"), in("dias"),
                               horas ? horas->text() : QString(), in("meses")};
    // The monthly hours come from the employee's row, not from the rubric. When the calculator
    // returns no result, the value already in the rubric stays.
    if (const auto valor = RubricCalculator::calculate(r, m_record.dataset().value(QStringLiteral("CargaMes"))))
        d->setValue(QStringLiteral("valor"), *valor);
}

void TerminationTab::newRubric()
{
    // The rubric in progress is stored first. If that is refused, no new row is started and the
    // clerk stays on the old one.
    if (!m_rubrics->post() || !m_record.hasEmployee())
        return;
    m_rubrics->newRow();
    Dataset *d = m_rubrics->dataset();
    // newRow() returns nothing, so the state tells whether an insert began. Without this test the
    // values below could overwrite an existing rubric.
    if (d->state() != Dataset::State::Insert)
        return;
    d->setValue(QStringLiteral("Matricula"), m_record.numero());
    d->setValue(QStringLiteral("Empresa"), m_record.empresa());
    m_binder->submit(); // a contribution salary just typed is the new rubric's base
    const Dataset &r = rescisao();
    // Without a termination row the base is left null, for the clerk to fill in. A new rubric
    // starts as a credit.
    d->setValue(QStringLiteral("salbase"), r.isOpen() && !r.isEmpty() ? r.value(QStringLiteral("salcontribui")) : QVariant());
    d->setValue(QStringLiteral("tipo"), QStringLiteral("C"));
    if (QWidget *first = m_rubrics->editor(QStringLiteral("Rubrica")))
        first->setFocus(Qt::OtherFocusReason);
}

void TerminationTab::deleteRubric()
{
    m_rubrics->attach();
    Dataset *d = m_rubrics->dataset();
    // A rubric still being inserted can be removed even when the dataset has no other rows.
    if (d->isEmpty() && d->state() != Dataset::State::Insert)
        return;
    const QString question = QStringLiteral("Deseja apagar realmente a rubrica \"%1\" ?")
                                 .arg(d->value(QStringLiteral("Rubrica")).toString());
    if (!Dialogs::confirm(question, this))
        return;
    // A cancelled removal is no failure and gives no message.
    if (const DbError e = d->remove(); !e.ok() && e.kind != DbError::Kind::Cancelled)
        Dialogs::warning(e.message, this);
}

// Posts, reads the stored data, builds the chosen document and shows it on screen. The three terms
// need totals and the termination row, while the two notices need only employee and company: for
// AvisoTrabalhado `term` is false, so the rubrics are not posted and the termination queries are
// skipped.
bool TerminationTab::printDocument(Document which)
{
    if (!m_record.hasEmployee())
        return false;
    const bool term = which == Document::Homologacao || which == Document::Quitacao || which == Document::Rescisao;
    // What was typed goes into the documents, which print from the stored rows: the notice
    // letters print the notice dates of the employee row. A refused post prints nothing.
    if (term && !m_rubrics->post())
        return false;
    if (!m_record.post())
        return false;
    FinancialDocuments::Heading h;
    FinancialDocuments::TerminationData t;
    const QString numero = m_record.numero(), empresa = m_record.empresa();
    DbError e = FinancialData::readEmployee(numero, empresa, &h.employee);
    // Looks up the company by the code just read with the employee, so it cannot go before that
    // read. From here on each step runs only if `e` is still clean, which keeps the first error
    // for the message.
    if (e.ok())
        e = FinancialData::readCompany(h.employee.empresa, &h.company);
    if (e.ok() && term)
        e = Termination::readTotals(numero, empresa, &t.totals);
    QList<Termination::RubricRow> rows;
    // Only the termination form lists the rubrics. For the other documents `rows` stays empty.
    if (e.ok() && which == Document::Rescisao)
        e = Termination::readRubrics(numero, empresa, &rows);
    QDate feriasde, feriasate;
    if (e.ok() && term) {
        // The values are read by position below, so the column order and the indexes 0 to 12 must
        // change together. Should there be several rows, the lowest id is used.
        Statement s(QStringLiteral("select Tipo, causa, categoria, sindicato, codsinsical, cnpjsind, codafasta, dtafasta, "
                                   "pensaotrct, pensaofgts, salantes, feriasde, feriasate from rescisao "
                                   "where Matricula = :n and Empresa = :e order by id limit 1"));
        s.bind(QStringLiteral("n"), numero).bind(QStringLiteral("e"), empresa);
        e = s.exec();
        // Finding no row is not an error: the fields of `t` keep their initial values and the
        // document is still built.
        if (e.ok() && s.next()) {
            t.tipo = s.value(0).toString();
            t.causa = s.value(1).toString();
            t.categoria = s.value(2).toString();
            t.sindicato = s.value(3).toString();
            t.codsindical = s.value(4).toString();
            t.cnpjsind = s.value(5).toString();
            t.codafasta = s.value(6).toString();
            t.dtafasta = s.value(7).toDate();
            t.pensaotrct = s.value(8);
            t.pensaofgts = s.value(9);
            t.salantes = s.value(10);
            feriasde = s.value(11).toDate();
            feriasate = s.value(12).toDate();
        }
    }
    t.lists = Termination::build(rows, feriasde, feriasate);
    Report::Document doc;
    // Starts with the read error, and a builder that fails can put its own text there. Either way
    // one message below reports it.
    QString error = e.message;
    bool built = e.ok();
    if (built) {
        switch (which) {
        case Document::Homologacao:
            built = FinancialDocuments::homologation(h, t, &doc, &error);
            break;
        case Document::Quitacao:
            built = FinancialDocuments::quittance(h, t, &doc, &error);
            break;
        case Document::Rescisao:
            built = FinancialDocuments::terminationForm(h, t, &doc, &error);
            break;
        case Document::AvisoIndenizado:
            built = FinancialDocuments::noticePaid(h, &doc, &error);
            break;
        case Document::AvisoTrabalhado:
            built = FinancialDocuments::noticeWorked(h, &doc, &error);
            break;
        }
    }
    if (!built) {
        Dialogs::error(QStringLiteral("Não foi possível gerar o relatório: ") + error, this);
        return false;
    }
    return ReportOutput::print(doc, OutputKind::Screen, this);
}
