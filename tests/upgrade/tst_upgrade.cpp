// A database filled by the previous version, started by this one: every row of every table is
// compared with what the previous version stored, and only the changes each migration announces
// may show; a payroll month comes out the same; a stopped upgrade ends where a clean one does.
//
// A new migration adds its case here: the rows of the previous version that it must handle go
// into seedPrevious(), and what it may change into announcedChanges(), under its number.
#include "attendance/payroll/payroll_sheet.h"
#include "core/schema/schema.h"
#include "tests/support/test_database.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>

#include <functional>

using namespace Payroll;

namespace {

// The released version whose files previous/ holds, and the first forms of 0008 and 0009 that
// some databases ran before those numbers were withdrawn.
constexpr int PreviousVersion = 7;
constexpr int LandedVersion = 9;

// table -> primary key value -> column -> value as text (pictures in hex, NULL as "NULL").
using Snapshot = QMap<QString, QMap<QString, QMap<QString, QString>>>;

QString text(const QVariant &v)
{
    if (v.isNull())
        return QStringLiteral("NULL");
    if (v.typeId() == QMetaType::QByteArray)
        return QString::fromLatin1(v.toByteArray().toHex());
    return v.toString();
}

Snapshot snapshot(const TestDatabase &db)
{
    Snapshot all;
    QSqlQuery tables(db.db());
    tables.exec("SELECT t.TABLE_NAME, k.COLUMN_NAME FROM information_schema.TABLES t JOIN "
                "information_schema.KEY_COLUMN_USAGE k ON k.TABLE_SCHEMA = t.TABLE_SCHEMA AND k.TABLE_NAME = t.TABLE_NAME "
                "AND k.CONSTRAINT_NAME = 'PRIMARY' WHERE t.TABLE_SCHEMA = DATABASE() AND t.TABLE_TYPE = 'BASE TABLE' "
                "AND t.TABLE_NAME <> 'versao_schema'");
    while (tables.next()) {
        const QString table = tables.value(0).toString().toLower();
        const QString key = tables.value(1).toString();
        auto &rows = all[table];
        QSqlQuery q(db.db());
        if (!q.exec(QStringLiteral("SELECT * FROM `%1`").arg(table)))
            qWarning("%s: %s", qPrintable(table), qPrintable(q.lastError().text()));
        while (q.next()) {
            QMap<QString, QString> row;
            for (int i = 0; i < q.record().count(); ++i)
                row.insert(q.record().fieldName(i), text(q.value(i)));
            rows.insert(row.value(key), row);
        }
    }
    return all;
}

// Each difference as one line, empty when the two are the same.
QStringList differences(const Snapshot &got, const Snapshot &expected)
{
    QStringList lines;
    QStringList tables = got.keys() + expected.keys();
    tables.removeDuplicates();
    for (const QString &t : tables) {
        if (!got.contains(t) || !expected.contains(t)) {
            lines << t + (got.contains(t) ? QStringLiteral(": table not announced") : QStringLiteral(": table missing"));
            continue;
        }
        QStringList keys = got[t].keys() + expected[t].keys();
        keys.removeDuplicates();
        for (const QString &k : keys) {
            if (got[t].value(k) == expected[t].value(k))
                continue;
            if (!got[t].contains(k) || !expected[t].contains(k)) {
                lines << QStringLiteral("%1 #%2: %3").arg(t, k, got[t].contains(k) ? "unexpected row" : "row lost");
                continue;
            }
            const auto g = got[t][k];
            const auto e = expected[t][k];
            QStringList columns = g.keys() + e.keys();
            columns.removeDuplicates();
            for (const QString &c : columns)
                if (g.value(c, "(absent)") != e.value(c, "(absent)"))
                    lines << QStringLiteral("%1 #%2 %3: %4, expected %5").arg(t, k, c, g.value(c, "(absent)"), e.value(c, "(absent)"));
        }
    }
    return lines;
}

QString previousDir() { return QStringLiteral(PREVIOUS_SCHEMA_DIR); }

QString readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// The previous version's migrations up to `version`.
QList<Schema::Migration> previousMigrations(int version)
{
    QList<Schema::Migration> list;
    const QDir dir(previousDir() + QStringLiteral("/migrations"));
    for (const QString &name : dir.entryList({QStringLiteral("*.sql")}, QDir::Files, QDir::Name)) {
        const int number = name.left(4).toInt();
        if (number <= version)
            list << Schema::Migration{number, name, readFile(dir.filePath(name))};
    }
    return list;
}

// The database as the previous version's start-up left it at `version`.
bool buildPrevious(const TestDatabase &db, int version, QString *error)
{
    const QString base = readFile(previousDir() + QStringLiteral("/schema.sql"));
    if (base.isEmpty()) {
        *error = QStringLiteral("previous/schema.sql is missing");
        return false;
    }
    for (const QString &statement : Schema::statements(base)) {
        QSqlQuery q(db.db());
        if (!q.exec(statement)) {
            *error = q.lastError().text();
            return false;
        }
    }
    return Schema::upgrade(db.db(), previousMigrations(version), error);
}

// What clerks stored with the previous version, the rows its later migrations must handle among them.
void seedPrevious(const TestDatabase &db)
{
    QVERIFY(db.exec("INSERT INTO empresas (NomeEmpresa, CNPJEmpresa, CidadeEmpresa, PercHoraExtra) VALUES "
                    "('Matriz Ação Ltda', '11.111.111/0001-11', 'São Paulo', 50), "
                    "('Filial 01 Serviços Ltda', '22.222.222/0001-22', 'Campinas', 60)"));
    QVERIFY(db.exec("INSERT INTO registro (numero, Empresa, funcionario, cargo, lotacao, TipoHM, salario, CargaMes, "
                    "admissao, numerofilhos) VALUES "
                    "('00000001', 'Matriz Ação Ltda', 'Ana Conceição', 'Secretária', 'Escritório', 'M', 3000, 220, '2020-01-06', 2), "
                    "('00000002', 'Matriz Ação Ltda', 'Bruno Araújo', 'Auxiliar de Produção', 'Fábrica', 'M', 1500, 220, '2024-03-11', 1), "
                    "('00000003', 'Matriz Ação Ltda', 'Cíntia Lopes', 'Auxiliar de Produção', 'Fábrica', 'H', 9.5, 220, '2021-03-01', 3), "
                    "('00000001', 'Filial 01 Serviços Ltda', 'Célia Magalhães', 'Secretária', 'Loja', 'M', 2000, 220, '2019-05-02', 3), "
                    "('00000002', 'Filial 01 Serviços Ltda', 'Davi Simões', 'Eletricista', 'Loja', 'M', 1800, 220, '2022-02-01', 0)"));
    // Choices of the record's own lists that the columns kept cut.
    QVERIFY(db.exec("INSERT INTO registro (numero, Empresa, funcionario, cargo, lotacao, TipoHM, salario, CargaMes, "
                    "admissao, estadocivil, nacionalidade, NacionalidadePai, NacionalidadeMae, formarenumera) VALUES "
                    "('00000003', 'Filial 01 Serviços Ltda', 'Érica Peña', 'Eletricista', 'Loja', 'M', 1800, 220, '2023-08-01', "
                    "'União estáve', 'Brasileira', 'Outros latino-a', 'Outros asiático', 'Prestação de Se')"));
    QVERIFY(db.exec("INSERT INTO folha (Matricula, Empresa, Mes, Nome, Salario, salariofamilia, Liquido) VALUES "
                    "('00000001', 'Matriz Ação Ltda', '02/2024', 'Ana Conceição', 3000, 124.08, 2875.92), "
                    "('00000001', 'Filial 01 Serviços Ltda', '02/2024', 'Célia Magalhães', 2000, 186.12, 2186.12)"));
    QVERIFY(db.exec("INSERT INTO adiantamentos (Matricula, Empresa, Data, Hora, Salario, Percentual, Valor) VALUES "
                    "('00000001', 'Matriz Ação Ltda', '2024-03-15', '10:00', 3000, 40, 1200), "
                    "('00000003', 'Matriz Ação Ltda', '2024-03-15', '10:05', 2090, 40, 836)"));
    QVERIFY(db.exec("INSERT INTO entradacredito (Matricula, Empresa, Data, Horas, Tipo) VALUES "
                    "('00000001', 'Matriz Ação Ltda', '2024-03-04', '01:30', 'C'), "
                    "('00000001', 'Matriz Ação Ltda', '2024-03-05', '00:45', 'D')"));
    QVERIFY(db.exec("INSERT INTO cursos (Cursos) VALUES ('Curso de Secretária'), ('Curso de Secretaria'), "
                    "('NR 12 Segurança em Máquinas'), ('Primeiros Socorros'), ('NR 10')"));
    // Courses of a function: names the courses window keeps apart (accent, case), repeated rows
    // equal in every column, and repeated rows with another remark (none and empty are two).
    QVERIFY(db.exec("INSERT INTO cursosporcargo (id, Funcao, Curso, Obs) VALUES "
                    "(1, 'Secretária', 'Curso de Secretária', NULL), "
                    "(2, 'Secretária', 'Curso de Secretaria', 'o do cadastro antigo'), "
                    "(3, 'Auxiliar de Produção', 'NR 12 Segurança em Máquinas', 'reciclagem anual'), "
                    "(4, 'Auxiliar de Produção', 'NR 12 Segurança em Máquinas', 'reciclagem anual'), "
                    "(5, 'Auxiliar de Produção', 'NR 12 Segurança em Máquinas', 'trocar pela NR 10'), "
                    "(6, 'Auxiliar de Produção', 'nr 12 segurança em máquinas', NULL), "
                    "(7, 'Auxiliar de Produção', 'Primeiros Socorros', NULL), "
                    "(8, 'Auxiliar de Produção', 'Primeiros Socorros', ''), "
                    "(9, 'Eletricista', 'NR 10', 'Reciclagem'), "
                    "(10, 'Eletricista', 'NR 10', 'reciclagem')"));
    // Two head-office rows, as two clerks starting it at once stored them: the payroll read the
    // first by number, the head office window the first by name.
    QVERIFY(db.exec("INSERT INTO titular (IdTitular, Empresa, CNPJ, Cidade, CEP, Logo, valorsf, considera30, "
                    "TextoRecibo, poutro00, poutro00b, doutro00, HD, QtdPeriodos) VALUES "
                    "(1, 'Matriz Ação Ltda', '11.111.111/0001-11', NULL, NULL, NULL, 62.04, 'S', "
                    "'Recebi da Matriz Ação Ltda a importância acima.', 'Prêmio', 'S', 'Farmácia', '08:00', NULL), "
                    "(2, 'Filial 01 Serviços Ltda', '22.222.222/0001-22', 'Campinas', '13010-000', X'89504E47', 65, NULL, "
                    "'', NULL, NULL, NULL, NULL, 2)"));
}

#define NO_DIFFERENCES(got, expected)                                                                                   \
    do {                                                                                                               \
        const QStringList found = differences(got, expected);                                                          \
        QVERIFY2(found.isEmpty(), qPrintable(found.join('\n')));                                                       \
    } while (false)

using Change = std::function<void(Snapshot &expected, const Snapshot &before)>;

// What each migration after the previous version may change in a database seedPrevious() filled
// (on a database that ran the landed forms of 0008 and 0009 the same rules find nothing to move).
const QMap<int, Change> &announcedChanges()
{
    static const QMap<int, Change> changes{
        {8, [](Snapshot &, const Snapshot &) {}},
        {9, [](Snapshot &, const Snapshot &) {}},
        // Rows equal in every column become one; a repeat with another remark is set aside whole.
        {10,
         [](Snapshot &expected, const Snapshot &before) {
             auto &aside = expected["cursosporcargo_separados"];
             for (const QString id : {"4", "5", "8", "10"}) {
                 if (id != QLatin1String("4") && before["cursosporcargo"].contains(id))
                     aside.insert(id, before["cursosporcargo"][id]);
                 expected["cursosporcargo"].remove(id);
             }
         }},
        // Every row set aside as it was; the one the window showed stays, with the payroll's figures,
        // rubrics, hour-bank times and receipt text of the row the payroll read; then the one-row mark.
        {11,
         [](Snapshot &expected, const Snapshot &before) {
             auto &rows = expected["titular"];
             auto &aside = expected["titular_separados"];
             if (rows.size() > 1) {
                 aside = before["titular"];
                 const auto payroll = before["titular"]["1"];
                 auto &kept = rows["2"];
                 for (auto it = payroll.cbegin(); it != payroll.cend(); ++it) {
                     const QString &c = it.key();
                     if (c == "considera30" || c == "valorsf" || c == "HD" || c == "ID" || c == "IA" || c == "HA"
                         || c == "TextoRecibo" || c.startsWith("poutro") || c.startsWith("doutro"))
                         kept[c] = it.value();
                 }
                 rows.remove("1");
             }
             for (auto &row : rows)
                 row.insert("Unica", "1");
         }},
        // The record's own choices that were kept cut are given back whole; every other value stays.
        {12,
         [](Snapshot &expected, const Snapshot &) {
             static const QMap<QString, QMap<QString, QString>> whole{
                 {"estadocivil", {{"União estáve", "União estável"}}},
                 {"NacionalidadePai",
                  {{"Outros latino-a", "Outros latino-americanos"}, {"Outros asiático", "Outros asiáticos"}}},
                 {"NacionalidadeMae",
                  {{"Outros latino-a", "Outros latino-americanos"}, {"Outros asiático", "Outros asiáticos"}}},
                 {"formarenumera", {{"Prestação de Se", "Prestação de Serviço"}}},
             };
             for (auto &row : expected["registro"])
                 for (auto it = whole.cbegin(); it != whole.cend(); ++it)
                     if (it.value().contains(row.value(it.key())))
                         row[it.key()] = it.value().value(row.value(it.key()));
         }},
    };
    return changes;
}

// `before` with the changes of every migration above `from`.
Snapshot expectedAfter(const Snapshot &before, int from)
{
    Snapshot expected = before;
    for (auto it = announcedChanges().cbegin(); it != announcedChanges().cend(); ++it)
        if (it.key() > from)
            it.value()(expected, before);
    return expected;
}

// March 2024 of the head office's company, rebuilt from the employee records: every figure of
// every row, one line per employee.
QStringList march(QString *error)
{
    Request r;
    r.mes = QStringLiteral("03/2024");
    r.empresa = QStringLiteral("Matriz Ação Ltda");
    r.de = QDate(2024, 3, 1);
    r.ate = QDate(2024, 3, 31);
    r.defaultHours = 220;
    r.unidade = QStringLiteral("Todas as Unidades");
    r.tipo = QStringLiteral("Todos os tipos");
    r.recriar = true;
    Sheet sheet;
    const Outcome out = generate(r, sheet);
    if (!out.error.ok())
        *error = out.error.message;
    QStringList lines;
    for (int i = 0; i < sheet.size(); ++i) {
        QStringList values;
        for (const QVariant &v : sheet.rows[i].values)
            values << text(v);
        const Totals &t = sheet.totals[i];
        values << QString::number(t.diasnomes) << QString::number(t.DiasTrabalho.value_or(-1))
               << QString::number(t.SalarioProporcional.value_or(-1), 'f', 4) << QString::number(t.valorbase, 'f', 4)
               << QString::number(t.Descontos, 'f', 4) << QString::number(t.Liquido, 'f', 4);
        lines << values.join('|');
    }
    return lines;
}

// Another clerk's connection holding rows of `table` in an open transaction.
class RowHolder {
public:
    RowHolder(const TestDatabase &db, const QString &table)
    {
        QSqlDatabase c = QSqlDatabase::cloneDatabase(db.db(), QStringLiteral("outro"));
        m_ok = c.open() && QSqlQuery(c).exec("START TRANSACTION")
            && QSqlQuery(c).exec(QStringLiteral("SELECT * FROM `%1` FOR UPDATE").arg(table));
    }
    ~RowHolder()
    {
        {
            QSqlDatabase c = QSqlDatabase::database(QStringLiteral("outro"), false);
            QSqlQuery(c).exec("ROLLBACK");
            c.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("outro"));
    }
    bool ok() const { return m_ok; }

private:
    bool m_ok = false;
};

} // namespace

class TestUpgrade : public QObject {
    Q_OBJECT
private slots:
    void everyMigrationAnnouncesItsChanges();
    void previousVersionsDatabaseKeepsEveryRow();
    void databaseThatRanTheLandedMigrationsKeepsEveryRow();
    void rowsEqualInEveryColumnBecomeOneUntold();
    void stoppedUpgradeEndsAsACleanOne_data();
    void stoppedUpgradeEndsAsACleanOne();
};

void TestUpgrade::everyMigrationAnnouncesItsChanges()
{
    QList<int> numbers;
    for (const Schema::Migration &m : Schema::migrations())
        if (m.number > PreviousVersion)
            numbers << m.number;
    QCOMPARE(announcedChanges().keys(), numbers);
    QCOMPARE(previousMigrations(LandedVersion).size(), LandedVersion - 1);
}

void TestUpgrade::previousVersionsDatabaseKeepsEveryRow()
{
    TestDatabase db(TestDatabase::Content::Empty);
    REQUIRE_DB(db);
    QString error;
    QVERIFY2(buildPrevious(db, PreviousVersion, &error), qPrintable(error));
    seedPrevious(db);
    const QStringList monthBefore = march(&error);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QCOMPARE(monthBefore.size(), 3);
    // Computed from the row the payroll read: its family allowance and its 30-day month.
    QVERIFY2(monthBefore[1].contains("|62.04|") && monthBefore[1].contains("|30|21|1050.0000|"), qPrintable(monthBefore[1]));
    const Snapshot before = snapshot(db);

    Schema::Report report;
    QVERIFY2(Schema::ensure(db.db(), &report), qPrintable(report.error + report.serverText));
    QCOMPARE(Schema::storedVersion(db.db()), Schema::currentVersion());
    NO_DIFFERENCES(snapshot(db), expectedAfter(before, PreviousVersion));

    // The clerk is told once what was set aside, and where.
    QCOMPARE(report.notices.size(), 2);
    QVERIFY2(report.notices[0].contains("3 linha(s)") && report.notices[0].contains("cursosporcargo_separados")
                 && report.notices[0].contains("trocar pela NR 10"),
             qPrintable(report.notices[0]));
    QVERIFY2(report.notices[1].contains("2 linhas") && report.notices[1].contains("titular_separados")
                 && report.notices[1].contains("Filial 01 Serviços Ltda"),
             qPrintable(report.notices[1]));
    Schema::Report again;
    QVERIFY(Schema::ensure(db.db(), &again));
    QCOMPARE(again.notices, QStringList());

    // The same month computed again gives the same figures.
    QCOMPARE(march(&error), monthBefore);
    QVERIFY2(error.isEmpty(), qPrintable(error));

    // The course key compares as the window does: another accent or case is another course.
    QVERIFY(db.exec("INSERT INTO cursosporcargo (Funcao, Curso) VALUES ('Secretária', 'CURSO DE SECRETARIA'), "
                    "('Secretária', 'Curso de Secretaria ')"));
    QSqlQuery twice(db.db());
    QVERIFY(!twice.exec("INSERT INTO cursosporcargo (Funcao, Curso) VALUES ('Secretária', 'Curso de Secretaria')"));
    QVERIFY(!twice.exec("INSERT INTO titular (Empresa) VALUES ('Outra Matriz')"));
}

void TestUpgrade::databaseThatRanTheLandedMigrationsKeepsEveryRow()
{
    TestDatabase db(TestDatabase::Content::Empty);
    REQUIRE_DB(db);
    QString error;
    QVERIFY2(buildPrevious(db, PreviousVersion, &error), qPrintable(error));
    seedPrevious(db);
    QVERIFY2(Schema::upgrade(db.db(), previousMigrations(LandedVersion), &error), qPrintable(error));
    const Snapshot before = snapshot(db);
    QCOMPARE(before["titular"].size(), 1);

    Schema::Report report;
    QVERIFY2(Schema::ensure(db.db(), &report), qPrintable(report.error + report.serverText));
    // 0010 and 0011 find nothing to set aside here; what comes after them changes what it changes.
    Snapshot expected = expectedAfter(before, 11);
    expected["cursosporcargo_separados"];
    expected["titular_separados"];
    NO_DIFFERENCES(snapshot(db), expected);
    QCOMPARE(report.notices, QStringList());
    // The key of the landed form refused a course that differs only in case or accents; now it is taken.
    QVERIFY(db.exec("INSERT INTO cursosporcargo (Funcao, Curso) VALUES ('Secretária', 'Curso de Secretaria')"));
}

void TestUpgrade::rowsEqualInEveryColumnBecomeOneUntold()
{
    TestDatabase db(TestDatabase::Content::Empty);
    REQUIRE_DB(db);
    QString error;
    QVERIFY2(buildPrevious(db, PreviousVersion, &error), qPrintable(error));
    QVERIFY(db.exec("INSERT INTO titular (IdTitular, Empresa, valorsf, Logo) VALUES (4, 'Matriz Ação Ltda', 62.04, X'00FF'), "
                    "(3, 'Matriz Ação Ltda', 62.04, X'00FF')"));
    QVERIFY(db.exec("INSERT INTO cursosporcargo (id, Funcao, Curso, Obs) VALUES (1, 'Eletricista', 'NR 10', NULL), "
                    "(2, 'Eletricista', 'NR 10', NULL), (3, 'Eletricista', 'NR 35', 'anual'), (4, 'Eletricista', 'NR 35', 'anual')"));
    const Snapshot before = snapshot(db);
    Schema::Report report;
    QVERIFY2(Schema::ensure(db.db(), &report), qPrintable(report.error + report.serverText));
    QCOMPARE(report.notices, QStringList());
    Snapshot expected = before;
    expected["titular"].remove("4");
    expected["titular"]["3"].insert("Unica", "1");
    expected["cursosporcargo"].remove("2");
    expected["cursosporcargo"].remove("4");
    expected["cursosporcargo_separados"];
    expected["titular_separados"];
    NO_DIFFERENCES(snapshot(db), expected);
}

void TestUpgrade::stoppedUpgradeEndsAsACleanOne_data()
{
    QTest::addColumn<QString>("held");
    QTest::addColumn<int>("stopsAt");
    QTest::newRow("course rows held") << "cursosporcargo" << 10;
    QTest::newRow("head office held") << "titular" << 11;
}

void TestUpgrade::stoppedUpgradeEndsAsACleanOne()
{
    QFETCH(QString, held);
    QFETCH(int, stopsAt);
    QString error;
    Snapshot clean;
    {
        TestDatabase db(TestDatabase::Content::Empty);
        REQUIRE_DB(db);
        QVERIFY2(buildPrevious(db, PreviousVersion, &error), qPrintable(error));
        seedPrevious(db);
        QVERIFY2(Schema::ensure(db.db(), &error), qPrintable(error));
        clean = snapshot(db);
    }
    TestDatabase db(TestDatabase::Content::Empty);
    REQUIRE_DB(db);
    QVERIFY2(buildPrevious(db, PreviousVersion, &error), qPrintable(error));
    seedPrevious(db);
    const Snapshot before = snapshot(db);
    {
        RowHolder other(db, held);
        QVERIFY(other.ok());
        QVERIFY(db.exec("SET SESSION innodb_lock_wait_timeout = 1"));
        Schema::Report report;
        QVERIFY(!Schema::ensure(db.db(), &report));
        // The clerk reads in Portuguese what failed and that the next start finishes it; the
        // server's words are for the log.
        QVERIFY2(report.error.contains(QStringLiteral("versão %1").arg(stopsAt)) && report.error.contains("próxima abertura")
                     && !report.error.contains("Lock wait"),
                 qPrintable(report.error));
        QVERIFY2(report.serverText.contains("Lock wait"), qPrintable(report.serverText));
        QCOMPARE(Schema::storedVersion(db.db()), stopsAt - 1);
        // What the stop left: the rows of the stopped migration as they were.
        const Snapshot stopped = snapshot(db);
        NO_DIFFERENCES((Snapshot{{held, stopped[held]}}), (Snapshot{{held, before[held]}}));
    }
    QVERIFY2(Schema::ensure(db.db(), &error), qPrintable(error));
    NO_DIFFERENCES(snapshot(db), clean);
}

QTEST_GUILESS_MAIN(TestUpgrade)
#include "tst_upgrade.moc"
