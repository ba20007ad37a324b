// The employee record on 10,000 employees with their detail rows: statements and time of a move
// to the next employee against a plain SELECT of the same row; the statements of one post; the
// filter switch from all to active employees against the statements it needs sent by hand; and the
// move of one employee with all its rows to another company against the same UPDATEs run by the
// same statements run in this process on a second connection; then the same again at 20 ms each
// way through a delaying relay, with the round trips each action takes.

#include "attendance/rules/attendance_tables.h"
#include "bench/datagen/datagen.h"
#include "bench/datagen/mariadb_client.h"
#include "core/context/working_context.h"
#include "core/data/data_module.h"
#include "core/database/connection.h"
#include "employees/cascade/cascade_tables.h"
#include "employees/cascade/key_cascade.h"
#include "employees/record/employee_record.h"
#include "employees/record/employee_record_area.h"
#include "employees/rules/employee_filter.h"
#include "employees/tables/employee_tables.h"
#include "events/rules/event_tables.h"
#include "platform/base/dialogs.h"
#include "platform/dataset/dataset.h"
#include "platform/dataset/statements/sql_support.h"
#include "platform/dataset/views/dataset_model.h"
#include "tests/support/delay_relay.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QSqlError>
#include <QSqlQuery>
#include <QTabWidget>
#include <QTableView>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <memory>

namespace {

// The relay section opens a new connection under this same name, which is how the program's
// statements are sent through the relay without changing the record or its datasets.
const char *ConnName = "tavolim";

// Does not return, and callers rely on that. std::exit does not unwind the stack, so main's locals
// are not destroyed and its closing steps are not run.
void fail(const QString &what)
{
    std::fprintf(stderr, "tavolim-bench-record: %s\n", qPrintable(what));
    std::exit(1);
}

// Milliseconds of CPU this thread has used: with the elapsed time it splits an action's cost
// between the program's own work and the wait for the server.
double threadCpuMs()
{
    // The clock counts the calling thread only, so both readings of a pair must come from the same
    // thread and work done on other threads is left out. 2 s and 500,000,000 ns give 2500 ms.
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

// Works on a copy, so the same list can be passed again for the ratio. Five values give index 2,
// the third smallest. An empty list has no median and must not be passed.
double median(QList<double> v)
{
    std::sort(v.begin(), v.end());
    return v.at(v.size() / 2);
}

// Looks the name up on each call, so it follows whichever connection is registered under it at
// that moment.
QSqlDatabase db()
{
    return QSqlDatabase::database(QLatin1String(ConnName));
}

// Statements this session has sent to the server (the status query itself is one of them).
qint64 questions()
{
    // The second column holds the count. As the query counts itself, the difference of two
    // readings is one too high: 100 before and 105 after mean 4 statements, hence the "- 1"
    // wherever readings are subtracted.
    QSqlQuery q(db());
    if (!q.exec(QStringLiteral("SHOW SESSION STATUS LIKE 'Questions'")) || !q.next())
        fail(q.lastError().text());
    return q.value(1).toLongLong();
}

using MariadbClient::quoted;

// With --trace, the statements an action sends are printed after its figure.
bool g_trace = false;
// Filled from outside while recording is on, through the pointers traceStart() hands over. They
// are globals so that they outlive each recording.
QStringList g_traced;
int g_tracedBound = 0;

// Must be followed by traceEnd(), or the statements of later actions keep being added to the list.
void traceStart()
{
    g_traced.clear();
    g_tracedBound = 0;
    if (g_trace)
        DatasetSql::recordStatements(&g_traced, &g_tracedBound);
}

void traceEnd(const char *action)
{
    if (!g_trace)
        return;
    // Null pointers end the recording before anything is printed. Long statements are then cut to
    // 300 characters.
    DatasetSql::recordStatements(nullptr, nullptr);
    std::printf("  statements of %s (%d more with bound values):\n", action, g_tracedBound);
    for (const QString &s : std::as_const(g_traced))
        std::printf("    %s\n", qPrintable(s.left(300)));
}

// Messages are counted, never shown (a bench must not block).
class Silent : public Dialogs::Provider {
public:
    // Read at the end of main, where a single message is enough to make the exit status 1 even
    // though the figures were printed.
    int shown = 0;
    void message(Dialogs::Kind, const QString &text, const QString &, QWidget *) override
    {
        ++shown;
        std::fprintf(stderr, "message: %s\n", qPrintable(text));
    }
    // Questions are answered with Yes so that an action goes on, and they are not counted as
    // messages. The other dialogs below answer as if the user had cancelled.
    Dialogs::Answer ask(const QString &, bool, Dialogs::Answer, const QString &, QWidget *) override
    {
        return Dialogs::Answer::Yes;
    }
    bool input(const QString &, const QString &, QString &, bool, QWidget *) override { return false; }
    QString openFile(const QString &, const QString &, const QString &, QWidget *) override { return {}; }
    QString saveFile(const QString &, const QString &, const QString &, QWidget *, int *) override { return {}; }
    QString directory(const QString &, const QString &, QWidget *) override { return {}; }
    bool execDialog(QDialog &) override { return false; }
};

// The move's statements as a plain client sends them: the key check, the employee's row and each
// dependent table's rows, in one transaction.
QStringList moveStatements(const QString &numero, const QString &from, const QString &to)
{
    // The order is that of a real move: look for the number in the target company, then change the
    // employee, then the dependent rows. The result of the look-up is not evaluated. It is there
    // for its cost.
    QStringList s{QStringLiteral("START TRANSACTION")};
    s << QStringLiteral("SELECT numero FROM registro WHERE numero = %1 AND Empresa = %2").arg(quoted(numero), quoted(to));
    s << QStringLiteral("UPDATE registro SET Empresa = %1 WHERE numero = %2 AND Empresa = %3")
             .arg(quoted(to), quoted(numero), quoted(from));
    for (const CascadeTable &t : Cascade::dependentTables()) {
        // Tables without a number column cannot be matched by employee number and are left out.
        // The count of detail rows in main skips them as well.
        if (!t.numberColumn)
            continue;
        // The number is set to the value the WHERE already demands, so only the company changes.
        // All six texts go into one arg() call, which leaves a "%" inside a name untouched.
        s << QStringLiteral("UPDATE %1 SET %2 = %3, %4 = %5 WHERE %2 = %3 AND %4 = %6")
                 .arg(QLatin1String(t.table), QLatin1String(t.numberColumn), quoted(numero),
                      QLatin1String(t.companyColumn), quoted(to), quoted(from));
    }
    s << QStringLiteral("COMMIT");
    return s;
}

// The yardstick of the move: its statements run in this process on a connection of their own,
// through Qt's driver and no layer of the program, one by one or (`together`) as one text the
// server answers in one round trip. Milliseconds.
double baselineMove(const QString &connection, const QString &numero, const QString &from, const QString &to,
                    bool together)
{
    // The texts are built and the connection is looked up before the timer starts, so only sending
    // and answering are measured.
    const QStringList statements = moveStatements(numero, from, to);
    QSqlDatabase base = QSqlDatabase::database(connection);
    QElapsedTimer timer;
    timer.start();
    QSqlQuery q(base);
    q.setForwardOnly(true);
    if (together) {
        if (!q.exec(statements.join(QLatin1String(";\n"))))
            fail(q.lastError().text());
        // The first exec() reports only on the first statement. Errors of the later ones appear
        // while stepping through the results, so the last error is checked after this loop.
        while (q.nextResult()) {
        }
        if (q.lastError().isValid())
            fail(q.lastError().text());
    } else {
        for (const QString &sql : statements) {
            if (!q.exec(sql))
                fail(q.lastError().text());
            // Reads the key check's rows to the end, so that the result is used up before the next
            // statement goes out on the same connection.
            while (q.next()) {
            }
        }
    }
    return timer.nsecsElapsed() / 1e6;
}

} // namespace

// The sections share one database, one record area and one dataset, and their order matters. The
// moves to another company leave `current` at the last target, and the relay section goes on from
// there.
int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    const QCommandLineOption employeesOpt(QStringLiteral("employees"), QStringLiteral("Employees."), QStringLiteral("N"),
                                          QStringLiteral("10000"));
    const QCommandLineOption movesOpt(QStringLiteral("moves"), QStringLiteral("Moves to the next employee."),
                                      QStringLiteral("N"), QStringLiteral("300"));
    const QCommandLineOption escalaOpt(QStringLiteral("escala"), QStringLiteral("Schedule rows in all."),
                                       QStringLiteral("N"), QStringLiteral("200000"));
    const QCommandLineOption traceOpt(QStringLiteral("trace"), QStringLiteral("Print the statements of each action."));
    const QCommandLineOption roundsOpt(QStringLiteral("move-rounds"),
                                       QStringLiteral("Moves of one employee to another company, alternated with "
                                                      "the yardstick on a second connection."),
                                       QStringLiteral("N"), QStringLiteral("15"));
    parser.addOptions({employeesOpt, movesOpt, escalaOpt, traceOpt, roundsOpt});
    parser.process(app);
    g_trace = parser.isSet(traceOpt);
    const int employees = parser.value(employeesOpt).toInt();
    // Divides the totals below, so it must be at least 1. With the 20 warm-up moves, 300 moves
    // need more than 320 employees for each one to reach a new row.
    const int moves = parser.value(movesOpt).toInt();

    // Installed before anything that could open a dialog. The provider is held by address, so this
    // object must live as long as dialogs can be asked for.
    Silent silent;
    Dialogs::setProvider(&silent);
    const ConnectionSettings server = Datagen::serverFromEnvironment();
    QString why;
    const QString name = QStringLiteral("bench_record");
    if (!Datagen::createDatabase(server, name, QLatin1String(ConnName), true, &why))
        fail(why);
    Datagen::Options options;
    options.employees = employees;
    options.escalaRows = parser.value(escalaOpt).toLongLong();
    Datagen::Report report;
    if (!Datagen::generate(db(), options, &report, &why))
        fail(why);
    qint64 all = 0;
    for (auto it = report.rows.cbegin(); it != report.rows.cend(); ++it)
        all += it.value();
    std::printf("data: %d employees, %lld rows in all (generated in %.1f s)\n", employees, static_cast<long long>(all),
                report.seconds);

    // The context is set before the tables are opened and the area filters. Later changes of
    // ModoFiltro are each followed by a call of Filtra(), which applies them.
    context().Usuario = QStringLiteral("bench");
    context().ModoFiltro = 1;
    context().FiltroEmpresa = QStringLiteral("Todas");
    context().FiltroUnidade = QStringLiteral("Todas");
    // The tables' rules, as the program's composition root declares them.
    EmployeeTables::registra();
    EventTables::registra();
    AttendanceTables::registra();
    createDM();
    instalaRegistroEmpregado();
    // Returns the names of the tables that could not be opened, so an empty list means success.
    const QStringList failed = DM().abreTabelas();
    if (!failed.isEmpty())
        fail(QStringLiteral("tables not opened: ") + failed.join(QLatin1String(", ")));
    // Owned here and released before the data module, whose datasets its tabs are bound to.
    auto areaOwner = std::make_unique<EmployeeRecordArea>();
    EmployeeRecordArea &area = *areaOwner;
    area.resize(1100, 800);
    // The window is really shown and its events are run, because the repaints measured below need
    // a visible tab.
    area.show();
    QApplication::processEvents();
    area.Filtra();
    area.primeiroEmpregado();
    EmployeeRecord &record = area.record();
    Dataset &reg = record.dataset();

    // ---- moves without changes ----------------------------------------------------------------
    for (int tab : {0, 2}) {
        // Each tab starts from the first employee again, so both are measured over the same rows.
        area.PageControl1->setCurrentIndex(tab);
        reg.first();
        for (int i = 0; i < 20; ++i) // warm up
            record.move(1);
        // Clears the repaints left by the warm-up, which would otherwise be charged to the first
        // measured move.
        QApplication::processEvents();
        const qint64 q0 = questions();
        QElapsedTimer timer;
        qint64 moveNs = 0;
        qint64 paintNs = 0;
        for (int i = 0; i < moves; ++i) {
            // The timer is restarted between the move and the repaint, so the goal can be held
            // against the move alone and the cost of painting is shown beside it.
            timer.restart();
            record.move(1);
            moveNs += timer.nsecsElapsed();
            timer.restart();
            QApplication::processEvents(); // the repaint of the visible tab
            paintNs += timer.nsecsElapsed();
        }
        const double ours = moveNs / 1e6 / moves;
        const double paint = paintNs / 1e6 / moves;
        // The counter is read around the whole loop, so statements sent by the repaints are
        // included here although their time is kept apart. 300 moves with 600 statements print as
        // 2.00 per move.
        const qint64 statements = questions() - q0 - 1;

        QSqlQuery plain(db());
        plain.prepare(QStringLiteral("SELECT * FROM registro WHERE id = :id"));
        QSqlQuery ids(db());
        // Takes as many rows as there were moves, from the start of the order. The ids are fetched
        // before the timer restarts.
        ids.exec(QStringLiteral("SELECT id FROM registro ORDER BY numero, Empresa, id LIMIT %1").arg(moves));
        QList<qint64> idList;
        while (ids.next())
            idList << ids.value(0).toLongLong();
        timer.restart();
        // The statement is prepared once, outside the timing, and each id costs one execution and
        // one fetched row. With 1.5 ms per move and 0.5 ms here the ratio is 3.0.
        for (qint64 id : idList) {
            plain.bindValue(QStringLiteral(":id"), id);
            plain.exec();
            plain.next();
        }
        const double base = timer.nsecsElapsed() / 1e6 / std::max<qsizetype>(1, idList.size());
        std::printf("move to the next employee, tab \"%s\": %.2f statements per move, %.3f ms per move "
                    "(+ %.3f ms repainting the tab); plain SELECT of the row %.3f ms; ratio %.1f (goal <= 5), "
                    "%.1f with the repaint\n",
                    qPrintable(area.PageControl1->tabText(tab)), double(statements) / moves, ours, paint, base,
                    ours / base, (ours + paint) / base);
    }

    // ---- a grid of all employees scrolled end to end, with the record's calculated fields ------
    {
        Dataset grid;
        grid.setTable(QStringLiteral("registro"));
        (void)grid.setOrder(QStringLiteral("numero;Empresa")); // closed: only kept for the open
        // A separate dataset gets the record's calculated fields, and below it both of the
        // record's handlers, so the grid computes what the record does without moving the record's
        // own position.
        for (int i = 0; i < reg.fieldCount(); ++i)
            if (reg.fieldInfo(i).kind == FieldKind::Calculated)
                grid.addCalculatedField(reg.fieldInfo(i).name, reg.fieldInfo(i).type, reg.fieldInfo(i).size);
        grid.onCalcFields = reg.onCalcFields;
        grid.onCalcFieldsBatch = reg.onCalcFieldsBatch;
        const qint64 g0 = questions();
        // The time covers opening the dataset, building the view and its first paint as well as
        // the scrolling.
        QElapsedTimer t;
        t.start();
        if (!grid.open().ok())
            fail(QStringLiteral("grid"));
        DatasetModel model(&grid);
        model.setColumns({QStringLiteral("numero"), QStringLiteral("funcionario"), QStringLiteral("Idade"),
                          QStringLiteral("HorasTrabalho"), QStringLiteral("DtUltExameMedico"), QStringLiteral("EndereBanco")});
        QTableView view;
        view.setModel(&model);
        view.resize(800, 600);
        view.show();
        QApplication::processEvents();
        // Page down through every row, as a clerk holding the key would.
        const int rows = model.rowCount();
        // The number of whole rows that fit, 18 for a viewport of 560 and rows of 30. The inner
        // limit avoids dividing by zero on an empty grid and the outer one keeps the loop moving.
        const int step = std::max(1, view.viewport()->height() / std::max(1, view.rowHeight(0)));
        for (int r = 0; r < rows; r += step) {
            // Brings the last row of the next page to the bottom: with a step of 18, r = 18
            // scrolls to row 35. The events are run for each page because otherwise many scrolls
            // could end in a single paint and the rows between would not be drawn.
            view.scrollTo(model.index(std::min(r + step - 1, rows - 1), 0), QAbstractItemView::PositionAtBottom);
            QApplication::processEvents();
        }
        const double ms = t.nsecsElapsed() / 1e6;
        const qint64 statements = questions() - g0 - 1;
        std::printf("grid of %d employees with the record's calculated fields, scrolled end to end: %lld statements "
                    "(%.1f per 1,000 rows), %.0f ms\n",
                    rows, static_cast<long long>(statements), statements * 1000.0 / std::max(1, rows), ms);
    }

    // ---- one post with a change ---------------------------------------------------------------
    area.PageControl1->setCurrentIndex(0);
    // Entering edit mode comes before the counter is read, so what it sends is not part of the
    // post's figure.
    record.edit();
    const qint64 p0 = questions();
    QElapsedTimer postTimer;
    traceStart();
    postTimer.start();
    // Appending a text makes sure that the field really differs from the stored value.
    reg.setValue(QStringLiteral("funcionario"), reg.value(QStringLiteral("funcionario")).toString() + QStringLiteral(" X"));
    if (!record.post())
        fail(QStringLiteral("post refused"));
    // Taken before the trace is printed, so that output does not count as time of the post.
    const double postMs = postTimer.nsecsElapsed() / 1e6;
    traceEnd("the post");
    std::printf("one post with a change: %lld statements, %.2f ms\n", static_cast<long long>(questions() - p0 - 1), postMs);

    // ---- filter switch: all -> active ---------------------------------------------------------
    // The baseline sends what the switch needs from the server, by hand: how many employees are
    // active, the first page of them in the record's order, and the current employee's row among
    // them. Both sides run alternately on the same data.
    const EmployeeFilter active = buildEmployeeFilter(2, context().FiltroEmpresa, context().FiltroUnidade);
    // A filter without a condition must add no WHERE at all. The query for the current row below
    // has to start its own in that case.
    const QString where = active.condition.isEmpty() ? QString() : QStringLiteral(" WHERE ") + active.condition;
    // Turns the dataset's order into SQL: "numero;Empresa" becomes "ORDER BY numero, Empresa, id".
    // The id at the end settles ties, so the page is always the same rows.
    QStringList orderTerms;
    for (const QString &term : reg.order().split(QLatin1Char(';'), Qt::SkipEmptyParts))
        orderTerms << term.trimmed();
    orderTerms << QStringLiteral("id");
    const QString orderBy = QStringLiteral(" ORDER BY ") + orderTerms.join(QLatin1String(", "));
    QList<double> filterOurs, filterPlain;
    qint64 ourStatements = 0, rowsRead = 0;
    for (int round = 0; round < 5; ++round) {
        // Going back to all employees, with its repaint, happens before the counter and the timer
        // start. Each round therefore measures the same direction.
        context().ModoFiltro = 1;
        area.Filtra();
        QApplication::processEvents();
        context().ModoFiltro = 2;
        const qint64 q0 = questions();
        QElapsedTimer t;
        t.start();
        area.Filtra();
        // Inside the timing, so the figure includes the repaint after the switch.
        QApplication::processEvents();
        filterOurs << t.nsecsElapsed() / 1e6;
        ourStatements = questions() - q0 - 1;

        t.restart();
        QSqlQuery count(db()), page(db()), current(db());
        count.setForwardOnly(true);
        page.setForwardOnly(true);
        current.setForwardOnly(true);
        count.prepare(QStringLiteral("SELECT COUNT(*) FROM registro") + where);
        page.prepare(QStringLiteral("SELECT * FROM registro") + where + orderBy + QStringLiteral(" LIMIT :pageRows"));
        current.prepare(QStringLiteral("SELECT * FROM registro") + (where.isEmpty() ? QStringLiteral(" WHERE ") : where + QStringLiteral(" AND "))
                        + QStringLiteral("numero = :numero AND Empresa = :empresa LIMIT 1"));
        // The filter's values are stored without the colon and all three statements contain the
        // condition, so each gets the same bindings. The page size and the employee's key are
        // bound separately below.
        for (QSqlQuery *q : {&count, &page, &current})
            for (auto it = active.values.begin(); it != active.values.end(); ++it)
                q->bindValue(QLatin1Char(':') + it.key(), it.value());
        page.bindValue(QStringLiteral(":pageRows"), reg.pageSize());
        current.bindValue(QStringLiteral(":numero"), record.numero());
        current.bindValue(QStringLiteral(":empresa"), record.empresa());
        // Reset in each round, so the printed figure is that of the last one. A full page of 100
        // rows and an active current employee give 1 + 100 + 1 = 102.
        rowsRead = 0;
        for (QSqlQuery *q : {&count, &page, &current}) {
            if (!q->exec())
                fail(q->lastError().text());
            while (q->next())
                ++rowsRead;
        }
        filterPlain << t.nsecsElapsed() / 1e6;
    }
    std::printf("filter switch all -> active: %.1f ms, %lld statements (median of 5); the count, the first page of %d "
                "rows and the current row by hand: %.1f ms, 3 statements, %lld rows; ratio %.2f (goal <= 2)\n",
                median(filterOurs), static_cast<long long>(ourStatements), reg.pageSize(), median(filterPlain),
                static_cast<long long>(rowsRead), median(filterOurs) / median(filterPlain));

    // ---- move one employee with its rows to another company -------------------------------------
    QSqlQuery companies(db());
    companies.exec(QStringLiteral("SELECT NomeEmpresa FROM empresas ORDER BY NomeEmpresa"));
    QStringList names;
    while (companies.next())
        names << companies.value(0).toString();
    if (names.size() < 2)
        fail(QStringLiteral("need two companies"));
    // All employees are shown again, so the employee to be moved is taken from the full list and
    // can be located whether active or not.
    context().ModoFiltro = 1;
    area.Filtra();
    reg.first();
    const QString numero = record.numero();
    QString current = record.empresa();
    qint64 rows = 0;
    for (const CascadeTable &t : Cascade::dependentTables()) {
        if (!t.numberColumn)
            continue;
        // Adds up the rows that carry the employee's key, over the same tables moveStatements()
        // updates. It must run before the first move, while `current` is still their company.
        QSqlQuery c(db());
        c.exec(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 = %3 AND %4 = %5")
                   .arg(QLatin1String(t.table), QLatin1String(t.numberColumn), quoted(numero),
                        QLatin1String(t.companyColumn), quoted(current)));
        if (c.next())
            rows += c.value(0).toLongLong();
    }
    // Free target companies: new names, so the pair is never taken.
    QList<double> ours, oursCpu, client;
    // Same server and same database, so the yardstick works on the very rows the program moves.
    ConnectionSettings second = server;
    second.database = name;
    if (!Connection::open(second, QStringLiteral("bench-baseline"), &why, 20))
        fail(why);
    const int rounds = std::max(1, parser.value(roundsOpt).toInt());
    // Program and yardstick take turns on one employee. Round 0 goes from the first company to
    // "Destino A 0" by the program and on to "Destino B 0" by the yardstick, and round 1 starts
    // there. Each side moves the same number of rows.
    for (int round = 0; round < rounds; ++round) {
        const QString a = QStringLiteral("Destino A %1").arg(round);
        const QString b = QStringLiteral("Destino B %1").arg(round);
        // Puts the dataset on the employee before the timing starts, so the search is not part of
        // the move.
        if (!record.locate(numero, current))
            fail(QStringLiteral("employee not found"));
        QElapsedTimer t;
        // Only the last round is traced, which prints one list of statements and keeps the
        // recording out of the other rounds.
        if (round == rounds - 1)
            traceStart();
        const double cpu0 = threadCpuMs();
        t.start();
        const DbError e = Cascade::moveEmployee(reg, numero, a);
        // The elapsed time is read before the CPU clock, so that system call is not in it.
        ours << t.nsecsElapsed() / 1e6;
        oursCpu << threadCpuMs() - cpu0;
        if (round == rounds - 1)
            traceEnd("the move to another company");
        if (!e.ok())
            fail(e.message);
        client << baselineMove(QStringLiteral("bench-baseline"), numero, a, b, false);
        current = b;
        // The yardstick changed the company on another connection, which the dataset cannot
        // notice. Without the refresh the next locate() would look for "Destino B" among rows
        // still read as the old company.
        if (const DbError r = reg.refresh(); !r.ok())
            fail(r.message);
    }
    std::printf("move one employee (%lld detail rows) to another company: %.1f ms (median of %d, alternated with the "
                "baseline; %.1f ms of it the program's CPU); the same statements in one transaction on a second "
                "connection of this process %.1f ms; ratio %.2f (goal <= 1.3)\n",
                static_cast<long long>(rows), median(ours), rounds, median(oursCpu), median(client),
                median(ours) / median(client));

    // ---- the same at 20 ms each way, through a delaying relay, with the round trips ------------
    {
        // The relay lives only inside this block. Connections through it must be closed or
        // replaced once the block ends.
        DelayRelay relay(server.server, server.port.toInt(), 20, 900);
        if (!relay.listening())
            fail(QStringLiteral("relay"));
        ConnectionSettings far = server;
        far.server = QStringLiteral("127.0.0.1");
        far.port = QString::number(relay.port());
        far.database = name;
        // Taking over the program's connection name sends the record's statements through the
        // relay from here on.
        if (!Connection::open(far, QLatin1String(ConnName), &why, 20))
            fail(why);
        context().ModoFiltro = 1;
        area.Filtra();
        area.PageControl1->setCurrentIndex(0);
        reg.first();
        QApplication::processEvents();

        // Few moves are enough, as each round trip alone waits 40 ms: ten moves of one trip each
        // already take 400 ms.
        const int farMoves = 10;
        for (int i = 0; i < 3; ++i) // warm up
            record.move(1);
        QApplication::processEvents();
        // The relay counts the trips itself and reading its counter sends nothing, so the
        // differences need no "- 1" as those of questions() do.
        long long r0 = relay.roundTrips();
        QElapsedTimer t;
        t.start();
        for (int i = 0; i < farMoves; ++i) {
            record.move(1);
            QApplication::processEvents();
        }
        std::printf("at 20 ms: move to the next employee, tab \"%s\": %.1f round trips, %.0f ms per move\n",
                    qPrintable(area.PageControl1->tabText(0)), double(relay.roundTrips() - r0) / farMoves,
                    t.nsecsElapsed() / 1e6 / farMoves);

        // As in the local test, edit mode is entered before the counter and the timer start.
        record.edit();
        r0 = relay.roundTrips();
        t.restart();
        reg.setValue(QStringLiteral("funcionario"), reg.value(QStringLiteral("funcionario")).toString() + QStringLiteral(" Y"));
        if (!record.post())
            fail(QStringLiteral("post refused"));
        std::printf("at 20 ms: post of one changed field: %lld round trips, %.0f ms\n", relay.roundTrips() - r0,
                    t.nsecsElapsed() / 1e6);

        // Each tab opened on an employee, then the move to the next one on that tab.
        for (int tab = 1; tab < area.PageControl1->count(); ++tab) {
            // A disabled or hidden tab cannot be opened by a user, so it has no figure.
            if (!area.PageControl1->isTabEnabled(tab) || !area.PageControl1->isTabVisible(tab))
                continue;
            r0 = relay.roundTrips();
            t.restart();
            area.PageControl1->setCurrentIndex(tab);
            QApplication::processEvents();
            const long long opening = relay.roundTrips() - r0;
            // Both opening figures are taken before the move, because the counter is read anew for
            // it on the next line.
            const double openingMs = t.nsecsElapsed() / 1e6;
            r0 = relay.roundTrips();
            const bool lastTab = tab == area.PageControl1->count() - 1;
            // The trace waits for the last tab, because by then each usable tab before it has been
            // opened and the move has the most to fetch.
            if (lastTab)
                traceStart();
            record.move(1);
            QApplication::processEvents();
            std::printf("at 20 ms: tab \"%s\": opening %lld round trips (%.0f ms), next employee on it %lld\n",
                        qPrintable(area.PageControl1->tabText(tab)), opening, openingMs, relay.roundTrips() - r0);
            if (lastTab)
                traceEnd("the move to the next employee with every tab opened");
        }
        area.PageControl1->setCurrentIndex(0);
        QApplication::processEvents();

        QList<double> farOurs, farClient;
        long long ourTrips = 0, clientTrips = 0;
        if (!Connection::open(far, QStringLiteral("bench-baseline-far"), &why, 20))
            fail(why);
        // The target names differ from those of the local rounds, so no employee already stands
        // there under this number. The first round starts from the last "Destino B" company,
        // "Destino B 14" with the default 15 rounds.
        for (int round = 0; round < 5; ++round) {
            const QString a = QStringLiteral("Longe A %1").arg(round);
            const QString b = QStringLiteral("Longe B %1").arg(round);
            if (!record.locate(numero, current))
                fail(QStringLiteral("employee not found"));
            // Lets the repaint after locate() send its statements before the trips are counted.
            QApplication::processEvents();
            r0 = relay.roundTrips();
            t.restart();
            const DbError e = Cascade::moveEmployee(reg, numero, a);
            farOurs << t.nsecsElapsed() / 1e6;
            ourTrips = relay.roundTrips() - r0;
            if (!e.ok())
                fail(e.message);
            r0 = relay.roundTrips();
            // Here the statements go as one text, the form with the fewest trips, since sending
            // them one by one would pay the delay for each.
            farClient << baselineMove(QStringLiteral("bench-baseline-far"), numero, a, b, true);
            // The trips on both sides are those of the last round, while the times are medians of
            // all five.
            clientTrips = relay.roundTrips() - r0;
            current = b;
            if (const DbError r = reg.refresh(); !r.ok())
                fail(r.message);
        }
        std::printf("at 20 ms: move one employee (%lld detail rows) to another company: %.0f ms, %lld round trips "
                    "(goal <= 3; median of 5); the same statements sent together on a second connection %.0f ms, "
                    "%lld round trips; ratio %.2f\n",
                    static_cast<long long>(rows), median(farOurs), ourTrips, median(farClient), clientTrips,
                    median(farOurs) / median(farClient));
        // Closed while the relay still exists. The `false` asks for the connection without opening
        // it if it is closed.
        QSqlDatabase::database(QStringLiteral("bench-baseline-far"), false).close();
    }
    ConnectionSettings near = server;
    near.database = name;
    // The relay has just gone with its block, so the program's name is connected straight to the
    // server again before the area and the data module are taken down.
    if (!Connection::open(near, QLatin1String(ConnName), &why, 20))
        fail(why);
    area.close();
    areaOwner.reset();
    destroyDM();
    // Missed goals are only visible in the printed ratios. The status reports whether a message
    // was raised on the way.
    return silent.shown > 0 ? 1 : 0;
}
