/*
 * Keeps the bank deposit rows of `dpbancos` and turns them into a printed listing and a workbook.
 * Generation copies the bank data of active employees from `registro` into the table and clearing
 * takes out the rows with no amount; each writes in one transaction and is run again whole while
 * rows are held. select() reads the rows into a table of named fields, and layout() and fill()
 * find their columns by those names, so a column renamed in the query has to be renamed in both.
 * Nothing is remembered between calls.
 */
#include "attendance/banks/bank_sheet.h"

#include "core/output/header_source.h"
#include "core/output/document_formats.h"
#include "core/output/spreadsheet_writer.h"
#include "platform/dataset/statements/row_wait.h"
#include "platform/dataset/statements/statement.h"
#include "platform/dataset/statements/transaction.h"
#include "platform/format/formats.h"
#include "platform/money/money.h"
#include "platform/report/layout/builder.h"
#include "platform/report/layout/catalogue.h"

namespace {
// Carries the same name that layout() gives its Builder.
const Report::Catalogued bankSheetPrinted{"RelatorioBanco"};
} // namespace


namespace BankSheet {

namespace {

// True when a list stands on its "all" entry. Only the first five characters are compared, so
// `word` has to be five long: "Todas as empresas" gives "Todas" and matches, while a longer word
// could never match and the entry would be taken for a name.
bool all(const QString &listText, const char *word)
{
    return listText.left(5) == QLatin1String(word);
}

} // namespace

namespace {

// Declared ahead so that the public functions can hand them to RowWait; the bodies follow in the
// same unnamed namespace.
DbError generateOnce(const Generation &g, int *written, const std::function<void(int, int)> &progress);
DbError clearEmptyOnce(int *deleted);

} // namespace

// Each runs whole again, the employees read anew, while another clerk's rows hold it: it writes
// nothing outside its transaction and asks nothing on the way.
DbError generate(const Generation &g, int *written, const std::function<void(int, int)> &progress)
{
    return RowWait::again(mainConnection(), [&] { return generateOnce(g, written, progress); });
}

DbError clearEmpty(int *deleted)
{
    return RowWait::again(mainConnection(), [&] { return clearEmptyOnce(deleted); });
}

namespace {

// Reads every active employee into memory, picks those who pass the lists, and only then opens the
// transaction, which so holds nothing but the inserts.
DbError generateOnce(const Generation &g, int *written, const std::function<void(int, int)> &progress)
{
    // Zeroed at the start of each attempt, so a run that fails reports no rows.
    if (written)
        *written = 0;
    // The code below picks these columns by position: 2 is the company, 6 the job function and 7
    // the unit. The order of the list must stay, or the filters compare the wrong column.
    Statement q(QStringLiteral("SELECT numero, funcionario, Empresa, Banco, Agencia, ContaCorrente, Cargo, lotacao "
                               "FROM registro WHERE DtDesligamento IS NULL ORDER BY Empresa, numero"));
    if (DbError e = q.exec(); !e.ok())
        return e;
    QVector<QVariantList> rows;
    QVector<QVariantList> employees;
    while (q.next()) {
        QVariantList v;
        for (int c = 0; c < 8; ++c)
            v << q.value(c);
        employees << v;
    }
    const int total = int(employees.size());
    // The employee each row comes from: the progress counts employees, while the time goes into
    // writing the rows, so it moves as each chunk is written.
    QVector<int> employeeOf;
    for (int i = 0; i < total; ++i) {
        const QVariantList &v = employees[i];
        // Exact, case-sensitive comparisons, as the lists show the names.
        if (!all(g.empresa, "Todas") && v[2].toString() != g.empresa)
            continue;
        if (!all(g.cargo, "Todos") && v[6].toString() != g.cargo)
            continue;
        if (!all(g.lotacao, "Todos") && v[7].toString() != g.lotacao)
            continue;
        // In the order of the INSERT's columns, not of the SELECT: the company and the date come
        // before the name. A missing date goes in as NULL.
        rows << QVariantList{v[0], v[2], g.data.isValid() ? QVariant(g.data) : QVariant(), v[1], v[3], v[4], v[5]};
        // Stays in step with `rows`: with employees 0, 3 and 4 chosen it holds 0, 3, 4, and the
        // row at index 1 leads back to employee 3.
        employeeOf << i;
    }
    Transaction t;
    if (!t.isActive())
        return t.error();
    // Seven placeholders a row make 2100 in a full chunk. 650 rows go out as 300, 300 and 50, all
    // in the one transaction, so the commit keeps the whole run or none of it.
    constexpr int Chunk = 300;
    for (int from = 0; from < rows.size(); from += Chunk) {
        QStringList tuples;
        QVariantList values;
        for (int i = from; i < std::min<int>(from + Chunk, rows.size()); ++i) {
            tuples << QStringLiteral("(?,?,?,?,?,?,?)");
            // Appends the seven values one by one, not the list as a single value, so that they
            // line up with the placeholders of the tuples.
            values << rows[i];
        }
        // The value and the remark of a row already there stay as typed.
        Statement q(QStringLiteral("INSERT INTO dpbancos (MATRICULA, EMPRESA, Data, Nome, Banco, Agencia, ContaCorrente) "
                                   "VALUES %1 ON DUPLICATE KEY UPDATE Nome = VALUES(Nome), Banco = VALUES(Banco), "
                                   "Agencia = VALUES(Agencia), ContaCorrente = VALUES(ContaCorrente)")
                        .arg(tuples.join(QLatin1String(", "))));
        const DbError e = q.execPositional(values);
        if (!e.ok())
            return e;
        // The last row of the chunk tells how far the run is: if it came from the employee at
        // index 411, the callback hears 412. Employees the lists passed over count as done too.
        if (progress)
            progress(employeeOf[std::min<int>(from + Chunk, rows.size()) - 1] + 1, total);
    }
    if (DbError e = t.commit(); !e.ok())
        return e;
    // Employees after the last chosen one have no row to report them, and with no row at all the
    // loop never runs; this brings the count to its end in both cases.
    if (progress)
        progress(total, total);
    // Set only once the commit has held. It counts the rows sent, those that were already there
    // and only updated included.
    if (written)
        *written = int(rows.size());
    return {};
}

DbError clearEmptyOnce(int *deleted)
{
    Transaction t;
    if (!t.isActive())
        return t.error();
    // Two statements, because in SQL a NULL is not equal to 0: `VALOR = 0` alone would leave the
    // rows whose value was never typed. No row can meet both conditions, so the two counts add up
    // without overlap.
    int a = 0, b = 0;
    if (DbError e = Statement::run(QStringLiteral("DELETE FROM dpbancos WHERE VALOR IS NULL"), {}, &a); !e.ok())
        return e;
    if (DbError e = Statement::run(QStringLiteral("DELETE FROM dpbancos WHERE VALOR = 0"), {}, &b); !e.ok())
        return e;
    if (deleted)
        *deleted = a + b;
    return t.commit();
}

} // namespace

// False stands for two outcomes, no such employee and a failed query. Only the second writes
// `error`, so a caller who must tell them apart hands in a fresh DbError and looks at it
// afterwards. `out` is filled only when the result is true.
bool findEmployee(const QString &numero, const QString &empresa, Employee *out, DbError *error)
{
    Statement q(QStringLiteral("SELECT numero, funcionario, Banco, Agencia, ContaCorrente FROM registro "
                               "WHERE numero = :vnumero AND Empresa = :vempresa"));
    q.bind(QStringLiteral("vnumero"), numero).bind(QStringLiteral("vempresa"), empresa);
    if (DbError e = q.exec(); !e.ok()) {
        if (error)
            *error = e;
        return false;
    }
    if (!q.next())
        return false;
    *out = {q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString(), q.value(4).toString()};
    return true;
}

// Puts a new table into `rows` before anything can fail, so after an error the caller still holds
// a valid, empty one. The former table is not refilled: whoever shares it keeps its rows.
DbError select(const Filter &f, std::shared_ptr<Report::TableSource> *rows)
{
    *rows = std::make_shared<Report::TableSource>();
    // The join leaves out a deposit row whose number and company have no employee in the register.
    // The printed name and the CPF (`cic`) come from the register, not from the deposit row.
    QString sql = QStringLiteral(
        "SELECT dpbancos.MATRICULA, dpbancos.EMPRESA, dpbancos.Nome, dpbancos.Data, dpbancos.VALOR, dpbancos.Banco, "
        "dpbancos.Agencia, dpbancos.ContaCorrente, dpbancos.OBSERVACAO, registro.funcionario, registro.cic "
        "FROM dpbancos, registro WHERE (dpbancos.MATRICULA = registro.numero) AND (dpbancos.EMPRESA = registro.Empresa)");
    QVariantMap binds;
    // Each condition goes in together with its bind, so the statement never gets a value for a
    // name that is not in its text.
    if (!all(f.empresa, "Todas")) {
        sql += QStringLiteral(" AND (dpbancos.EMPRESA = :empresa)");
        binds.insert(QStringLiteral("empresa"), f.empresa);
    }
    if (!all(f.banco, "Todos")) {
        sql += QStringLiteral(" AND (dpbancos.Banco = :banco)");
        binds.insert(QStringLiteral("banco"), f.banco);
    }
    // An empty date leaves its side of the period open: the list the clerk is still typing a
    // period for shows the rows from its start on, not none.
    if (f.de.isValid()) {
        sql += QStringLiteral(" AND (dpbancos.Data >= :vdat)");
        binds.insert(QStringLiteral("vdat"), f.de);
    }
    if (f.ate.isValid()) {
        sql += QStringLiteral(" AND (dpbancos.Data <= :vdet)");
        binds.insert(QStringLiteral("vdet"), f.ate);
    }
    // A comparison with NULL is not true in SQL, so this drops the rows without a value along with
    // the zeros.
    if (f.onlyWithValue)
        sql += QStringLiteral(" AND (dpbancos.VALOR > 0)");
    // The bank has to come first: layout() groups on it, and rows of one bank standing apart would
    // open several groups, each with its own total.
    sql += QStringLiteral(" ORDER BY dpbancos.Banco, registro.funcionario, dpbancos.Agencia, dpbancos.ContaCorrente, "
                          "registro.cic, dpbancos.Data, dpbancos.VALOR");
    Statement q(sql);
    q.bind(binds);
    if (DbError e = q.exec(); !e.ok())
        return e;
    // Counted once: the driver builds the column list again on every call.
    const int columns = q.columnCount();
    QStringList fields;
    for (int c = 0; c < columns; ++c)
        fields << q.columnName(c);
    (*rows)->setFields(fields);
    while (q.next()) {
        QVariantList v;
        for (int c = 0; c < columns; ++c)
            v << q.value(c);
        (*rows)->addRow(v);
    }
    return {};
}

// Leaves `total` at 0 when the query fails, as the sum is handed over only after the last row.
DbError periodTotal(const QDate &de, const QDate &ate, double *total)
{
    *total = 0;
    // The same open sides as the list the total stands under.
    QString sql = QStringLiteral("SELECT VALOR FROM dpbancos WHERE VALOR IS NOT NULL");
    if (de.isValid())
        sql += QStringLiteral(" AND Data >= :vdat");
    if (ate.isValid())
        sql += QStringLiteral(" AND Data <= :vdet");
    Statement q(sql);
    if (de.isValid())
        q.bind(QStringLiteral("vdat"), de);
    if (ate.isValid())
        q.bind(QStringLiteral("vdet"), ate);
    if (DbError e = q.exec(); !e.ok())
        return e;
    // Added up as Money::Exact and made a double only at the end, so the rounding of doubles does
    // not pile up over many rows.
    Money::Exact sum;
    while (q.next())
        sum += Money::exact(q.value(0).toDouble());
    *total = sum.toDouble();
    return {};
}

QString totalText(double total)
{
    // The currency format of the regional settings with the program's separators.
    return QStringLiteral("Total neste período ........... ") + Format::currency(total);
}

// Builds the listing from the top down: page header, bank group with the captions, one detail line
// per row, then the totals.
Report::Layout layout(const QString &title, const QString &period)
{
    Report::Builder b(QStringLiteral("RelatorioBanco"), title);
    const double width = b.layout().page.bodyWidth();
    const Report::Font text{QStringLiteral("Arial"), 8};
    const Report::Font bold{QStringLiteral("Arial"), 9, true};
    auto h = b.pageHeader(30);
    // The logo ends at 30, the company name starts at 35, and 35 + (width - 75) = width - 40 is
    // where the time and page number begin. Changing one of these widths means changing the
    // others.
    h.picture(QStringLiteral("Logo"), {}, {0, 0, 30, 15});
    // A long company name goes on in a second line; the title and the rules under it move down.
    Report::Element &company = h.label({}, {35, 0, width - 75, 6}, {QStringLiteral("Arial"), 12, true}, Report::Align::Center);
    company.name = QStringLiteral("NomeEmpresa");
    company.sources = headerNameSources();
    company.wordWrap = company.grow = true;
    // The clerk's own title, of any length: it goes on in lines under it too.
    Report::Element &heading = h.label(title, {35, 8, width - 75, 6}, {QStringLiteral("Arial"), 11, true}, Report::Align::Center);
    heading.wordWrap = heading.grow = true;
    h.system(Report::SystemValue::DateTime, {width - 40, 0, 40, 4}, text, Report::Align::Right);
    h.system(Report::SystemValue::PageOfPages, {width - 40, 5, 40, 4}, text, Report::Align::Right);
    h.line({0, 20, width, 0});
    h.label(period, {0, 21.5, width, 5}, bold);
    h.line({0, 27, width, 0});
    b.group(QStringLiteral("Banco"), {QStringLiteral("Banco")});
    auto gh = b.groupHeader(0, 11);
    gh.label(QStringLiteral("Banco:"), {0, 1, 14, 5}, bold);
    Report::Element &bank = gh.field(QStringLiteral("Banco"), {14, 1, 120, 5}, {}, bold);
    bank.wordWrap = bank.grow = true; // a long bank name goes on above the captions, which move down
    struct C { const char *caption; const char *field; double x, w; QString format; Report::Align align; };
    // One table gives both the caption and the field their place, so they stay one above the
    // other. The last column ends at 175 + 22 = 197, and the total fields below end there too, at
    // 160 + 37.
    const C cols[] = {{"Matrícula", "MATRICULA", 0, 18, {}, Report::Align::Left},
                      {"Nome", "funcionario", 19, 70, {}, Report::Align::Left},
                      {"Agência", "Agencia", 90, 15, {}, Report::Align::Left},
                      {"CC", "ContaCorrente", 107, 22, {}, Report::Align::Left},
                      {"CPF", "cic", 130, 26, {}, Report::Align::Left},
                      {"Data", "Data", 157, 17, Formats::Date, Report::Align::Left},
                      {"Valor", "VALOR", 175, 22, Formats::Money, Report::Align::Right}};
    auto detail = b.detail(5);
    for (const C &c : cols) {
        gh.label(QString::fromUtf8(c.caption), {c.x, 6.5, c.w, 4}, {QStringLiteral("Arial"), 7, true}, c.align);
        Report::Element &e = detail.field(QLatin1String(c.field), {c.x, 0.5, c.w, 4}, c.format, text, c.align);
        // A long name or account goes on in lines under it; the rule under the line moves down.
        if (c.format.isEmpty())
            e.wordWrap = e.grow = true;
    }
    detail.line({0, 4.8, width, 0}, 0.1);
    auto gf = b.groupFooter(0, 7);
    gf.label(QStringLiteral("Total do banco......................"), {100, 1, 60, 5}, bold);
    // Level 0 is the bank group, so this sum covers one bank; the -1 in the summary covers the
    // whole listing.
    gf.sum(QStringLiteral("VALOR"), 0, {160, 1, 37, 5}, Formats::Money, bold);
    auto s = b.summary(8);
    s.label(QStringLiteral("Total geral ............................."), {100, 2, 60, 5}, bold);
    s.sum(QStringLiteral("VALOR"), -1, {160, 2, 37, 5}, Formats::Money, bold);
    return b.layout();
}

// Cells are addressed from 1, row first. Nothing is read from the database here: the rows are
// those select() delivered.
void fill(SpreadsheetWriter &w, const Report::TableSource &rows, const QString &headOffice, const QString &title,
          const QString &period)
{
    w.cell(1, 1, headOffice);
    w.cell(2, 1, QStringLiteral("Tavolim"));
    w.cell(3, 1, title);
    w.cell(4, 1, period);
    w.sheet().setText(5, 1, QString());
    const QStringList captions{QStringLiteral("Banco"),    QStringLiteral("Agência"), QStringLiteral("CC"),
                               QStringLiteral("Matrícula"), QStringLiteral("Empregado"), QStringLiteral("CPF"),
                               QStringLiteral("Empresa"),  QStringLiteral("Data"),    QStringLiteral("Valor"),
                               QStringLiteral("Observação")};
    for (int c = 0; c < captions.size(); ++c)
        w.sheet().setText(6, c + 1, captions[c]);
    const QStringList f = rows.fields();
    // Their order is that of the first seven captions. They go in as text, so numbers such as the
    // agency, the account and the CPF keep their leading zeros.
    const QStringList texts{QStringLiteral("Banco"), QStringLiteral("Agencia"), QStringLiteral("ContaCorrente"),
                            QStringLiteral("MATRICULA"), QStringLiteral("funcionario"), QStringLiteral("cic"),
                            QStringLiteral("EMPRESA")};
    int r = 7;
    for (const QVariantList &row : rows.rows()) {
        // A field the table does not have gives index -1, for which value() returns a null
        // QVariant: the cell comes out empty and nothing is read out of range.
        auto at = [&](const QString &name) { return row.value(int(f.indexOf(name))); };
        for (int c = 0; c < texts.size(); ++c)
            w.sheet().setText(r, c + 1, at(texts[c]).toString());
        // A missing date or value leaves its cell untouched, so an amount never typed does not
        // show up as 0.
        if (at(QStringLiteral("Data")).toDate().isValid())
            w.sheet().setDate(r, 8, at(QStringLiteral("Data")).toDate());
        if (!at(QStringLiteral("VALOR")).isNull())
            w.sheet().setNumber(r, 9, at(QStringLiteral("VALOR")).toDouble());
        w.sheet().setText(r, 10, at(QStringLiteral("OBSERVACAO")).toString());
        ++r;
    }
}

} // namespace BankSheet
