// The listing windows on large registers, each against a baseline measured in the same run:
// - the employee listing (all modes' window in mode 0, every status) of ten companies of 1,000
//   employees each to PDF, against the same listing of one of those companies (goal: at most 11
//   times, the report layer's linear bound);
// - the ASO listing over 10,000 employees with five exams each, and the on-leave section of the
//   admitted/dismissed listing with 2,000 employees on leave: the statements the server received
//   for one run (a constant, not one per row) and the time to read the listing's rows against a
//   plain SELECT of the same joined rows read the same way, as the report layer reads every
//   listing (goal: at most twice); and, without a goal, against that SELECT read bare through
//   QSqlQuery, which shows what the report layer's reading itself costs.

#include "bench/runner/bench.h"

#include "core/context/working_context.h"
#include "core/listing/listing_window.h"
#include "core/output/listing_filter.h"
#include "platform/desktop/desktop.h"
#include "platform/printing/printers.h"
#include "platform/report/engine/data_source.h"
#include "platform/report/engine/engine.h"
#include "platform/report/output/pdf_printer.h"
#include "platform/widgets/editors/date_edit.h"
#include "reports/listings/listing_windows.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>

#include <algorithm>

namespace {

constexpr int companies = 10;
constexpr int perCompany = 1000;

QString company(int c)
{
    return QStringLiteral("Empresa %1").arg(c, 2, 10, QLatin1Char('0'));
}

// Rows in chunks of a thousand, each value bound.
bool insertRows(QSqlDatabase &db, const QString &head, int columns, const QVector<QVariantList> &rows, QString *error)
{
    const QString one = QLatin1Char('(') + QStringList(columns, QStringLiteral("?")).join(QLatin1Char(',')) + QLatin1Char(')');
    for (int start = 0; start < rows.size(); start += 1000) {
        const int n = std::min(1000, int(rows.size()) - start);
        QSqlQuery q(db);
        q.prepare(head + QStringList(n, one).join(QLatin1Char(',')));
        for (int i = 0; i < n; ++i)
            for (const QVariant &v : rows[start + i])
                q.addBindValue(v);
        if (!q.exec()) {
            *error = q.lastError().text();
            return false;
        }
    }
    return true;
}

bool fill(QSqlDatabase &db, QString *error)
{
    QVector<QVariantList> firms, employees, exams, leaves;
    for (int c = 0; c < companies; ++c) {
        firms.append({company(c)});
        for (int e = 0; e < perCompany; ++e) {
            const QString number = QStringLiteral("%1").arg(e + 1, 8, 10, QLatin1Char('0'));
            const QDate admission = QDate(2015, 1, 1).addDays(e % 3000);
            employees.append({number, company(c), QStringLiteral("EMPREGADO %1 %2").arg(c).arg(e), admission,
                              QStringLiteral("Setor %1").arg(e % 7), QStringLiteral("Cargo %1").arg(e % 11),
                              1000.0 + e});
            for (int x = 0; x < 5; ++x) {
                const QDate due = admission.addYears(x + 1);
                exams.append({number, company(c), x < 4 ? QVariant(due.addDays(-3)) : QVariant(QMetaType::fromType<QDate>()),
                              due, QStringLiteral("Setor"), QStringLiteral("Cargo")});
            }
            if (e % 5 == 0)
                leaves.append({number, company(c), QDate(2024, 1, 1).addDays(e % 60), QVariant(QMetaType::fromType<QDate>())});
        }
    }
    return insertRows(db, QStringLiteral("INSERT INTO empresas (NomeEmpresa) VALUES "), 1, firms, error)
           && insertRows(db, QStringLiteral("INSERT INTO titular (Empresa) VALUES "), 1, {{QStringLiteral("Matriz")}}, error)
           && insertRows(db, QStringLiteral("INSERT INTO registro (numero, Empresa, funcionario, admissao, lotacao, cargo, "
                                            "salario) VALUES "),
                         7, employees, error)
           && insertRows(db, QStringLiteral("INSERT INTO aso (Matricula, Empresa, data, vencto, lotacao, Cargo) VALUES "), 6,
                         exams, error)
           && insertRows(db, QStringLiteral("INSERT INTO licencas (Matricula, Empresa, DataDe, DataRetorno) VALUES "), 4,
                         leaves, error);
}

// Statements the server has received on the program's connection so far.
qint64 questions(QSqlDatabase &db)
{
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("SHOW SESSION STATUS LIKE 'Questions'")) || !q.next())
        return -1;
    return q.value(1).toLongLong();
}

// Every value of every row of a plain statement.
bool readPlain(QSqlDatabase &db, const QString &sql)
{
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!q.exec(sql))
        return false;
    const int n = q.record().count();
    while (q.next())
        for (int i = 0; i < n; ++i)
            q.value(i);
    return true;
}

// Reads the rows of each source as a print does.
bool readSources(const QList<std::shared_ptr<Report::DataSource>> &sources)
{
    for (const auto &s : sources) {
        QString why;
        if (!s || !Report::TableSource::copyOf(*s, &why))
            return false;
    }
    return true;
}

double median(QVector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.isEmpty() ? -1 : v[v.size() / 2];
}

// The listing's reading against the plain select read as the report layer reads (the goal) and
// read bare, the three taking turns.
void compare(Bench::Run &run, QSqlDatabase &db, const QString &figure, const QString &plain,
             const std::function<bool()> &listing, int repeat)
{
    QVector<double> rows, same, bare;
    for (int i = 0; i < repeat; ++i) {
        same << Bench::seconds([&] { return readSources({std::make_shared<Report::SqlSource>(db, plain)}); });
        bare << Bench::seconds([&] { return readPlain(db, plain); });
        rows << Bench::seconds(listing);
    }
    run.ratio(figure, median(rows), QStringLiteral("s"), QStringLiteral("plain select read alike"), median(same), 2);
    run.ratio(figure + QStringLiteral(".bare"), median(rows), QStringLiteral("s"), QStringLiteral("plain select read bare"),
              median(bare));
}

} // namespace

BENCHMARK(listings, "reports.listings", "Employee, ASO and on-leave listings on 10,000 employees")
{
    QSqlDatabase db;
    if (!run.scratchDatabase(QStringLiteral("listings"), QLatin1String(Connection::MainName), &db))
        return false;
    QString error;
    if (!fill(db, &error))
        return run.fail(error);
    QTemporaryDir folder;
    Report::PdfPrinter::setFolder(folder.path());
    Desktop::setOpenHandler([](const QString &) {});
    resetContext();
    context().ImpressoraPDF = Printers::LegacyPdfName;
    context().IndiceImpressoraPDF = Printers::indexOf(context().ImpressoraPDF);
    const int repeat = int(run.option("repeat", 3));

    // The employee listing to PDF, one company and all ten taking turns.
    {
        context().ModoListagem = 0;
        ListingWindow w(Listings::employeesByCompany());
        w.show();
        w.statusChoice()->button(2)->setChecked(true);
        QVector<double> one, all;
        for (int i = 0; i < repeat; ++i) {
            w.companyList()->setEditText(company(3));
            one << Bench::seconds([&] { return w.print(OutputKind::Pdf); });
            w.companyList()->setEditText(QStringLiteral("Todas as empresas"));
            all << Bench::seconds([&] { return w.print(OutputKind::Pdf); });
        }
        run.ratio(QStringLiteral("TForm31.pdf-10000"), median(all), QStringLiteral("s"), QStringLiteral("1,000 employees"),
                  median(one), 11);
    }

    // The ASO listing: every exam of every active employee, done or not, due by a far date.
    {
        ListingWindow w(Listings::asoDueDates());
        w.show();
        w.findChild<QCheckBox *>(QStringLiteral("CheckBox1"))->setChecked(false);
        w.findChild<QCheckBox *>(QStringLiteral("CheckBox2"))->setChecked(false);
        w.fromDate()->setDate(QDate(2000, 1, 1));
        w.toDate()->setDate(QDate(2100, 1, 1));
        const auto listing = [&] {
            return readSources({listingStatement(w.active(), w.choice()).source()});
        };
        const qint64 before = questions(db);
        if (!listing())
            return run.fail(QStringLiteral("ASO listing rows not read"));
        run.figure(QStringLiteral("TForm48.statements"), double(questions(db) - before - 1), QStringLiteral("statements"));
        const QString plain = QStringLiteral("select ASO.*, Registro.Funcionario, Registro.identidade, Registro.DtNascimento, "
                                             "Registro.Admissao from ASO inner join Registro on (ASO.matricula=Registro.numero) "
                                             "and (Aso.Empresa=Registro.Empresa) where (Registro.DtDesligamento is null) order "
                                             "by Aso.Vencto, Registro.Funcionario");
        compare(run, db, QStringLiteral("TForm48.rows-50000"), plain, listing, repeat);
    }

    // The on-leave section: 2,000 employees on leave.
    {
        ListingWindow w(Listings::admittedDismissed());
        w.show();
        w.findChild<QButtonGroup *>(QStringLiteral("Tipo"))->button(4)->setChecked(true);
        w.fromDate()->setDate(QDate(2024, 1, 1));
        w.toDate()->setDate(QDate(2024, 12, 31));
        const auto listing = [&] {
            Report::Run r(w.activeLayout());
            w.active().beforePrint(w, r);
            return readSources({r.source(QStringLiteral("afastados"))});
        };
        const qint64 before = questions(db);
        if (!listing())
            return run.fail(QStringLiteral("on-leave rows not read"));
        run.figure(QStringLiteral("TForm44.statements"), double(questions(db) - before - 1), QStringLiteral("statements"));
        const QString plain = QStringLiteral("select licencas.Matricula, licencas.Empresa, Registro.funcionario, "
                                             "Registro.carttrabalho, Registro.serietrabalho, Registro.admissao, "
                                             "Registro.lotacao, Registro.cargo, Registro.salario, licencas.DataDe from "
                                             "licencas left join Registro on (Registro.Numero = licencas.Matricula) and "
                                             "(Registro.Empresa = licencas.Empresa) order by licencas.Empresa, "
                                             "licencas.Matricula");
        compare(run, db, QStringLiteral("TForm44.rows-2000"), plain, listing, repeat);
    }
    Report::PdfPrinter::setFolder(QString());
    Desktop::setOpenHandler({});
    return true;
}
