/*
 * Brings the connected database to the structure the program carries. ensure takes a lock on the
 * server, then ensureUnlocked reads the stored version and chooses between building from
 * schema.sql, converting an earlier database and running pending migrations; each successful path
 * ends in upgrade. The scripts come from compiled-in resources, and the table descriptions parsed
 * from schema.sql are cached and shared by the lookups and the conversion. Failures travel in a
 * Report that keeps the clerk's message apart from the server's text; the QString overloads join
 * the two.
 */
#include "core/schema/schema.h"

#include "core/schema/script.h"
#include "platform/dataset/connections/clerk_wait.h"
#include "platform/dataset/connections/db_error.h"
#include "platform/dataset/connections/lent_connection.h"
#include "platform/dataset/statements/row_wait.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>

#include <memory>

static void initSchemaResource()
{
    // The DDL is compiled into a static library, whose resources are not registered by themselves.
    Q_INIT_RESOURCE(schema_files);
}

namespace Schema {

namespace detail {

QString baseScript()
{
    initSchemaResource();
    QFile file(QStringLiteral(":/schema/schema.sql"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll());
}

// Picks the statements of schema.sql that mention versao_schema. tables() leaves that table out,
// so the conversion runs these to bring it in after the swap.
QStringList versionStatements()
{
    QStringList result;
    for (const QString &statement : statements(baseScript())) {
        if (statement.contains(QLatin1String("versao_schema"), Qt::CaseInsensitive))
            result << statement;
    }
    return result;
}

// Names of the base tables, without views, in lower case to match Table::name. A failure returns
// the same empty list as an empty database, so a caller that would build on emptiness must test
// error first.
QStringList databaseTables(QSqlDatabase db, QString *error)
{
    LentConnection::checkFree(db, "The schema's reading");
    QSqlQuery query(db);
    QStringList result;
    if (!query.exec(QStringLiteral("SELECT TABLE_NAME FROM information_schema.TABLES "
                                   "WHERE TABLE_SCHEMA = DATABASE() AND TABLE_TYPE = 'BASE TABLE'"))) {
        if (error)
            *error = query.lastError().text();
        return {};
    }
    while (query.next())
        result << query.value(0).toString().toLower();
    return result;
}

bool exec(QSqlDatabase db, const QString &sql, QString *error)
{
    LentConnection::checkFree(db, "A schema statement");
    QSqlQuery query(db);
    if (query.exec(sql))
        return true;
    if (error)
        *error = query.lastError().databaseText().isEmpty() ? query.lastError().text()
                                                            : query.lastError().databaseText();
    return false;
}

// Doubling an inner backtick keeps it part of the name: a`b becomes `a``b`.
QString quoted(const QString &name)
{
    QString escaped = name;
    escaped.replace(QLatin1Char('`'), QLatin1String("``"));
    return QLatin1Char('`') + escaped + QLatin1Char('`');
}

} // namespace detail

using namespace detail;

// A semicolon ends a statement only as the last character of a line; one in mid-line is kept as
// text. A script must therefore not end a line with a semicolon inside a string or a compound
// body, nor put a comment after the closing one.
QStringList statements(const QString &script)
{
    QStringList result;
    QString current;
    for (const QString &line : script.split(QLatin1Char('\n'))) {
        const QString trimmed = line.trimmed();
        if (trimmed.isEmpty() || trimmed.startsWith(QLatin1String("--")))
            continue;
        current += line + QLatin1Char('\n');
        if (trimmed.endsWith(QLatin1Char(';'))) {
            current = current.trimmed();
            current.chop(1);
            result << current;
            current.clear();
        }
    }
    if (!current.trimmed().isEmpty())
        result << current.trimmed();
    return result;
}

// Reads schema.sql by its layout, not as SQL: one column or key to a line, names in backticks,
// keywords in capitals. A column written otherwise would be missing from Table::columns without an
// error.
static QList<Table> parseTables()
{
    static const QRegularExpression createRe(QStringLiteral("^CREATE TABLE `(\\w+)` \\("));
    static const QRegularExpression columnRe(QStringLiteral("^\\s*`(\\w+)` "));
    static const QRegularExpression primaryRe(QStringLiteral("^\\s*PRIMARY KEY \\(`(\\w+)`\\)"));
    static const QRegularExpression uniqueRe(QStringLiteral("^\\s*UNIQUE KEY `\\w+` \\((.*)\\)"));
    QList<Table> result;
    for (const QString &statement : statements(baseScript())) {
        const QRegularExpressionMatch create = createRe.match(statement);
        if (!create.hasMatch() || create.captured(1) == QLatin1String("versao_schema"))
            continue;
        Table table;
        table.name = create.captured(1).toLower();
        table.createStatement = statement;
        const QStringList lines = statement.split(QLatin1Char('\n'));
        for (const QString &line : lines.mid(1)) {
            QRegularExpressionMatch m;
            if ((m = columnRe.match(line)).hasMatch()) {
                table.columns << m.captured(1);
            } else if ((m = primaryRe.match(line)).hasMatch()) {
                table.primaryKey = m.captured(1);
            } else if ((m = uniqueRe.match(line)).hasMatch()) {
                QStringList columns;
                for (QString column : m.captured(1).split(QLatin1Char(','))) {
                    column = column.trimmed();
                    // Strips the backticks: `Nome` has 6 characters, and the 4 from index 1 are
                    // Nome.
                    columns << column.mid(1, column.size() - 2);
                }
                table.uniqueKeys << columns;
            }
        }
        table.hiddenKey = table.primaryKey == QLatin1String("id") || table.primaryKey == QLatin1String("IdTitular");
        result << table;
    }
    return result;
}

// Parsed once, on first use, and kept for the life of the process. The list must stay unchanged,
// because table() hands out pointers into it.
const QList<Table> &tables()
{
    static const QList<Table> all = parseTables();
    return all;
}

QStringList tableNames()
{
    QStringList names;
    for (const Table &t : tables())
        names << t.name;
    return names;
}

// Takes the name in any case and gives nullptr for one outside tables(), versao_schema included.
const Table *table(const QString &name)
{
    static const QHash<QString, const Table *> byName = [] {
        QHash<QString, const Table *> map;
        for (const Table &t : tables())
            map.insert(t.name, &t);
        return map;
    }();
    return byName.value(name.toLower(), nullptr);
}

// Only names of four digits, an underscore, word characters and .sql count: 0007_x.sql gives
// number 7. Zero padding makes the order by name the order by number. A file that cannot be read
// is left out, and upgrade stops at the gap if a later one follows.
QList<Migration> migrations()
{
    initSchemaResource();
    static const QRegularExpression nameRe(QStringLiteral("^(\\d{4})_\\w+\\.sql$"));
    QList<Migration> result;
    const QDir dir(QStringLiteral(":/schema/migrations"));
    for (const QString &fileName : dir.entryList(QDir::Files, QDir::Name)) {
        const QRegularExpressionMatch m = nameRe.match(fileName);
        if (!m.hasMatch())
            continue;
        QFile file(dir.filePath(fileName));
        if (!file.open(QIODevice::ReadOnly))
            continue;
        result << Migration{m.captured(1).toInt(), fileName, QString::fromUtf8(file.readAll())};
    }
    return result;
}

int currentVersion(const QList<Migration> &migrations)
{
    int version = BaseVersion;
    for (const Migration &m : migrations)
        version = std::max(version, m.number);
    return version;
}

int currentVersion()
{
    return currentVersion(migrations());
}

// Answers -1 for a failure told in error, 0 when versao_schema does not exist, otherwise the
// number in its row with id 1.
int storedVersion(QSqlDatabase db, QString *error)
{
    QString why;
    const QStringList present = databaseTables(db, &why);
    if (!why.isEmpty()) {
        if (error)
            *error = why;
        return -1;
    }
    if (!present.contains(QLatin1String("versao_schema")))
        return 0;
    LentConnection::checkFree(db, "The schema's reading");
    QSqlQuery query(db);
    // A version table without its row is a failure, not version 0; otherwise ensure would take the
    // database for an earlier one and convert it.
    if (!query.exec(QStringLiteral("SELECT Versao FROM versao_schema WHERE id = 1")) || !query.next()) {
        if (error)
            *error = QStringLiteral("A versão da base de dados não pôde ser lida: %1").arg(query.lastError().text());
        return -1;
    }
    return query.value(0).toInt();
}

namespace {

// Runs `list` in order and stops at the first statement that fails: its server text and the
// statement go to `report->serverText`, what the clerk is told of it to `cause`, a transaction it
// left open is rolled back, and the number of statements that ran before it comes back in `ran`. What SELECT statements return is the
// script's word to the clerk (see Report::notices).
bool runScript(QSqlDatabase db, const QStringList &list, Report *report, QStringList *notices, int *ran,
               QString *cause)
{
    *ran = 0;
    for (const QString &statement : list) {
        LentConnection::checkFree(db, "A schema statement");
        QSqlQuery query(db);
        if (!query.exec(statement)) {
            const QSqlError e = query.lastError();
            report->serverText = (e.databaseText().isEmpty() ? e.text() : e.databaseText())
                + QStringLiteral(" em: ") + statement.left(200);
            // A file's own refusal (SIGNAL) is written for the clerk; another cause is told by its kind.
            const QString code = e.nativeErrorCode();
            // In MySQL 1644 is an unhandled SIGNAL, 1205 a lock wait that ran out and 1213 a
            // deadlock, so the last two mean that another session is in the way.
            if (code == QLatin1String("1644"))
                *cause = e.databaseText();
            else if (code == QLatin1String("1205") || code == QLatin1String("1213"))
                *cause = QStringLiteral("outro usuário ou programa está usando as tabelas que ela altera");
            else
                *cause = QStringLiteral("o servidor recusou uma das suas instruções");
            // MySQL commits implicitly around structure changes such as ALTER TABLE, so this
            // undoes only what came after the last commit.
            QSqlQuery(db).exec(QStringLiteral("ROLLBACK"));
            return false;
        }
        // Only the first column is read. NULL and empty values are passed over, so a SELECT can
        // stay silent when it has nothing to tell.
        while (query.isSelect() && query.next()) {
            if (notices && !query.value(0).isNull() && !query.value(0).toString().isEmpty())
                *notices << query.value(0).toString();
        }
        ++*ran;
    }
    return true;
}

// Without a server text from the caller, the one runScript has already written stays. Returns
// false so that callers can report and leave in one statement.
bool failWith(Report *report, const QString &message, const QString &serverText = {})
{
    report->error = message;
    if (!serverText.isEmpty())
        report->serverText = serverText;
    return false;
}

// Hands over to upgrade after schema.sql, so a new database runs the same migration files as an
// existing one. The script itself must record a version, as upgrade refuses 0.
bool install(QSqlDatabase db, const QList<Migration> &migrations, Report *report)
{
    const QString script = baseScript();
    if (script.isEmpty())
        return failWith(report, QStringLiteral("O programa não traz a estrutura da base de dados (schema.sql)."));
    int ran = 0;
    QString cause;
    if (!runScript(db, statements(script), report, nullptr, &ran, &cause))
        return failWith(report, QStringLiteral("As tabelas da base de dados não puderam ser criadas."));
    return upgrade(db, migrations, report);
}

// Tools and tests see the server's words after the clerk's.
bool toText(bool ok, const Report &report, QString *error)
{
    if (!ok && error)
        *error = report.serverText.isEmpty() ? report.error : report.error + QLatin1Char('\n') + report.serverText;
    return ok;
}

} // namespace

bool install(QSqlDatabase db, const QList<Migration> &migrations, QString *error)
{
    Report report;
    return toText(install(db, migrations, &report), report, error);
}

bool install(QSqlDatabase db, QString *error)
{
    return install(db, migrations(), error);
}

// Moves the database one number at a time and records each step, so a failure in a later file
// keeps the earlier ones done. With version 3 stored and files up to 5, files 4 and 5 run.
bool upgrade(QSqlDatabase db, const QList<Migration> &migrations, Report *report)
{
    QString why;
    int version = storedVersion(db, &why);
    if (version < 0)
        return failWith(report, QStringLiteral("A versão da base de dados não pôde ser lida."), why);
    if (version == 0)
        return failWith(report, QStringLiteral("A base de dados não tem versão."));
    const int known = currentVersion(migrations);
    if (version > known) {
        return failWith(report, QStringLiteral("A base de dados é de uma versão mais nova do programa (estrutura %1; "
                                               "este programa conhece até a %2). Atualize o programa.")
                                    .arg(version)
                                    .arg(known));
    }
    QList<Migration> pending;
    for (const Migration &m : migrations) {
        if (m.number > version)
            pending << m;
    }
    std::stable_sort(pending.begin(), pending.end(),
                     [](const Migration &a, const Migration &b) { return a.number < b.number; });
    for (const Migration &m : pending) {
        // Numbers must follow without a gap. With version 3 and files 4 and 6, file 4 runs and is
        // recorded, then 6 is refused because 5 is missing.
        if (m.number != version + 1) {
            return failWith(report, QStringLiteral("Falta a alteração %1 da base de dados antes de %2.")
                                        .arg(version + 1)
                                        .arg(m.name));
        }
        // The version moves only after the whole file ran, so a failed file is run again next time;
        // each file is written so that a second run from any stop ends where one run would.
        QStringList notices;
        int ran = 0;
        QString cause;
        if (!runScript(db, statements(m.script), report, &notices, &ran, &cause)) {
            const QString done = ran == 0
                ? QStringLiteral("Nada foi alterado por ela.")
                : QStringLiteral("O que ela já fez fica como está, sem perda de dados, e a próxima abertura do programa "
                                 "a termina.");
            return failWith(report, QStringLiteral("A atualização da base de dados para a versão %1 (%2) não pôde ser "
                                                   "concluída: %3. %4 O programa não foi aberto.")
                                        .arg(m.number)
                                        .arg(m.name, cause, done));
        }
        LentConnection::checkFree(db, "A schema statement");
        QSqlQuery query(db);
        query.prepare(QStringLiteral("UPDATE versao_schema SET Versao = :versao WHERE id = 1"));
        query.bindValue(QStringLiteral(":versao"), m.number);
        if (!query.exec()) {
            return failWith(report, QStringLiteral("A atualização da base de dados para a versão %1 (%2) foi feita, mas a "
                                                   "versão não pôde ser gravada; a próxima abertura do programa a "
                                                   "refaz com o mesmo resultado.")
                                        .arg(m.number)
                                        .arg(m.name),
                            query.lastError().text());
        }
        report->notices << notices;
        version = m.number;
    }
    return true;
}

bool upgrade(QSqlDatabase db, const QList<Migration> &migrations, QString *error)
{
    Report report;
    return toText(upgrade(db, migrations, &report), report, error);
}

bool upgrade(QSqlDatabase db, QString *error)
{
    return upgrade(db, migrations(), error);
}

// Needs the schema lock held, because it acts on what it reads. A stored version leads to upgrade;
// without one, an empty database is installed, one with a known table is converted, and one with
// only foreign tables is refused untouched.
static bool ensureUnlocked(QSqlDatabase db, const QList<Migration> &migrations, Report *report)
{
    QString why;
    const int version = storedVersion(db, &why);
    if (version < 0)
        return failWith(report, QStringLiteral("A versão da base de dados não pôde ser lida."), why);
    if (version > 0)
        return upgrade(db, migrations, report);

    const QStringList present = databaseTables(db, &why);
    // Must come before the test for emptiness: a failed reading also returns an empty list, and
    // the script would then run on a database whose contents are unknown.
    if (!why.isEmpty())
        return failWith(report, QStringLiteral("As tabelas da base de dados não puderam ser lidas."), why);
    if (present.isEmpty())
        return install(db, migrations, report);

    bool ours = false;
    for (const QString &name : present)
        ours = ours || table(name) != nullptr;
    if (!ours) {
        return failWith(report, QStringLiteral("A base de dados \"%1\" tem tabelas, mas nenhuma do programa. "
                                               "Escolha outra base de dados.")
                                    .arg(db.databaseName()));
    }
    if (!convertEarlierDatabase(db, &why))
        return failWith(report, why);
    // The conversion rebuilds the tables as schema.sql describes them, so the migrations are still
    // to run.
    return upgrade(db, migrations, report);
}

namespace {

// How long a copy starting waits for another copy that builds or updates the database.
constexpr int SchemaWaitSeconds = 120;
// How long it waits inside the server at a time: under the connection's read time-out, with the
// clerk's window answering in between.
constexpr double SchemaPollSeconds = 0.25;
// How long one of its statements waits for a table another session holds.
constexpr int SchemaStatementWaitSeconds = 10;

// Takes the database's schema lock. Another copy that holds it builds or converts the database: the
// clerk is told so while this one waits, and may give up; without the lock nothing is changed.
bool takeSchemaLock(QSqlDatabase db, QString *error)
{
    const QDeadlineTimer deadline(qint64(SchemaWaitSeconds) * 1000);
    // Created at the first refusal, so the clerk is not told to wait when the lock is free.
    std::unique_ptr<ClerkWait> wait;
    // The first try asks without waiting; later ones wait a quarter of a second inside the server,
    // which keeps the loop from spinning.
    double serverWait = 0;
    for (;;) {
        QSqlQuery lock(db);
        // GET_LOCK names are shared by the whole server, so the database name is part of this one
        // and copies on different databases do not hold each other up. The lock ends with the
        // connection if the program dies.
        lock.prepare(QStringLiteral("SELECT GET_LOCK(CONCAT('tavolim-schema-', DATABASE()), ?)"));
        lock.addBindValue(serverWait);
        if (!lock.exec() || !lock.next()) {
            if (error)
                *error = DbError::fromSql(lock.lastError()).message;
            return false;
        }
        // GET_LOCK gives 1 when taken, 0 when the wait ran out and NULL on an error; NULL reads as
        // 0 here, so it is tried again until the deadline.
        if (lock.value(0).toInt() == 1)
            return true;
        if (deadline.hasExpired()) {
            if (error)
                *error = QStringLiteral("Outro usuário está atualizando a base de dados. Depois de aguardar 2 minutos "
                                        "o programa não foi aberto: tente novamente quando ele terminar.");
            return false;
        }
        if (!wait)
            wait = ClerkWait::begin(
                QStringLiteral("Aguarde, outro usuário atualiza a base de dados.\nEsperando até 2 minutos que ele termine..."));
        if (!wait->pause(0)) {
            if (error)
                *error = QStringLiteral("A abertura foi interrompida enquanto outro usuário atualizava a base de dados: "
                                        "nada foi alterado.");
            return false;
        }
        serverWait = SchemaPollSeconds;
    }
}

} // namespace

// The lock, the work and the release use one connection, since the lock belongs to it. The version
// is read only after the lock is taken, so a copy that waited finds the other's work done and runs
// only what is still pending.
bool ensure(QSqlDatabase db, const QList<Migration> &migrations, Report *report)
{
    // Two copies starting at once on a new or old database must not both build or convert it.
    LentConnection::checkFree(db, "A schema statement");
    QString why;
    if (!takeSchemaLock(db, &why))
        return failWith(report, why);
    // A change of a table's structure waits for the transactions that read the table (another
    // clerk's, on a copy not yet closed): longer than the session's statements do, and still
    // under the read time-out.
    QSqlQuery(db).exec(QStringLiteral("SET SESSION lock_wait_timeout = %1").arg(SchemaStatementWaitSeconds));
    // The result is held rather than returned, so a failed run also reaches the release below.
    const bool ok = ensureUnlocked(db, migrations, report);
    (void)RowWait::prepareSession(db.connectionName());
    // The connection would otherwise keep the lock for as long as it stays open, and other copies
    // would wait in vain.
    QSqlQuery(db).exec(QStringLiteral("SELECT RELEASE_LOCK(CONCAT('tavolim-schema-', DATABASE()))"));
    return ok;
}

bool ensure(QSqlDatabase db, Report *report)
{
    return ensure(db, migrations(), report);
}

bool ensure(QSqlDatabase db, const QList<Migration> &migrations, QString *error)
{
    Report report;
    return toText(ensure(db, migrations, &report), report, error);
}

bool ensure(QSqlDatabase db, QString *error)
{
    return ensure(db, migrations(), error);
}

} // namespace Schema
