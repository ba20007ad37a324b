// A test's own database as the tests get it (a copy of the template, cleaned when claimed) against
// what each test used to do (create a database, install the schema, drop it), alternated, the
// median of each. Each fixture writes rows to three tables, as a typical test does, so the copy
// pays for cleaning what the fixture before it left.

#include "bench/runner/bench.h"

#include "core/schema/schema.h"
#include "tests/support/test_database.h"

#include <algorithm>

namespace {

bool writeRows(const TestDatabase &db)
{
    return db.exec("INSERT INTO registro (numero, Empresa, funcionario) VALUES ('00000001', 'A', 'ANA'), ('00000002', 'A', 'RUI')")
           && db.exec("INSERT INTO folha (Matricula, Empresa) VALUES ('00000001', 'A')")
           && db.exec("INSERT INTO escala (Numero, Empresa, DataDe) VALUES ('00000001', 'A', '2025-01-02')");
}

double median(QVector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.isEmpty() ? -1 : values.at(values.size() / 2);
}

} // namespace

BENCHMARK(testDatabase, "test-database", "A test's own database: a copy of the template vs a fresh install (median)")
{
    const int fixtures = int(run.option("fixtures", 11));
    QString error;
    // The template is built once per run, not per test: not part of either figure.
    {
        TestDatabase first;
        if (!first.ok())
            return run.fail(first.error());
    }
    QVector<double> copies, installs;
    for (int i = 0; i < fixtures; ++i) {
        copies << Bench::seconds([&] {
            TestDatabase db;
            if (!db.ok())
                error = db.error();
            return db.ok() && writeRows(db);
        });
        installs << Bench::seconds([&] {
            TestDatabase db(TestDatabase::Content::Empty);
            if (!db.ok())
                error = db.error();
            return db.ok() && Schema::install(db.db(), &error) && writeRows(db);
        });
        if (copies.last() < 0 || installs.last() < 0)
            return run.fail(error.isEmpty() ? QStringLiteral("a fixture failed") : error);
    }
    run.ratio("setup", median(copies), "s", QStringLiteral("creating the database and installing the schema"),
              median(installs), 0.2);
    run.figure("fixtures", fixtures, "of each");
    return true;
}
