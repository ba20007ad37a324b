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

QStringList versionStatements()
{
    QStringList result;
    for (const QString &statement : statements(baseScript())) {
        if (statement.contains(QLatin1String("versao_schema"), Qt::CaseInsensitive))
            result << statement;
    }
    return result;
}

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

QString quoted(const QString &name)
{
    QString escaped = name;
    escaped.replace(QLatin1Char('`'), QLatin1String("``"));
    return QLatin1Char('`') + escaped + QLatin1Char('`');
}

} // namespace detail

using namespace detail;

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
    if (!query.exec(QStringLiteral("SELECT Versao FROM versao_schema WHERE id = 1")) || !query.next()) {
        if (error)
            *error = QStringLiteral("A versão da base de dados não pôde ser lida: %1").arg(query.lastError().text());
        return -1;
    }
    return query.value(0).toInt();
}

static bool runScript(QSqlDatabase db, const QStringList &list, QString *error)
{
    for (const QString &statement : list) {
        QString why;
        if (!exec(db, statement, &why)) {
            if (error)
                *error = why + QStringLiteral(" em: ") + statement.left(200);
            return false;
        }
    }
    return true;
}

bool install(QSqlDatabase db, const QList<Migration> &migrations, QString *error)
{
    const QString script = baseScript();
    if (script.isEmpty()) {
        if (error)
            *error = QStringLiteral("O programa não traz a estrutura da base de dados (schema.sql).");
        return false;
    }
    QString why;
    if (!runScript(db, statements(script), &why)) {
        if (error)
            *error = QStringLiteral("As tabelas não puderam ser criadas: ") + why;
        return false;
    }
    return upgrade(db, migrations, error);
}

bool install(QSqlDatabase db, QString *error)
{
    return install(db, migrations(), error);
}

bool upgrade(QSqlDatabase db, const QList<Migration> &migrations, QString *error)
{
    QString why;
    int version = storedVersion(db, &why);
    if (version < 0 || version == 0) {
        if (error)
            *error = version < 0 ? why : QStringLiteral("A base de dados não tem versão.");
        return false;
    }
    const int known = currentVersion(migrations);
    if (version > known) {
        if (error)
            *error = QStringLiteral("A base de dados é de uma versão mais nova do programa (estrutura %1; "
                                    "este programa conhece até a %2). Atualize o programa.")
                         .arg(version)
                         .arg(known);
        return false;
    }
    QList<Migration> pending;
    for (const Migration &m : migrations) {
        if (m.number > version)
            pending << m;
    }
    std::stable_sort(pending.begin(), pending.end(),
                     [](const Migration &a, const Migration &b) { return a.number < b.number; });
    for (const Migration &m : pending) {
        if (m.number != version + 1) {
            if (error)
                *error = QStringLiteral("Falta a alteração %1 da base de dados antes de %2.")
                             .arg(version + 1)
                             .arg(m.name);
            return false;
        }
        // The version moves only after the whole file ran, so a failed file is tried again next time.
        if (!runScript(db, statements(m.script), &why)) {
            if (error)
                *error = QStringLiteral("A alteração %1 da base de dados falhou: %2").arg(m.name, why);
            return false;
        }
        LentConnection::checkFree(db, "A schema statement");
        QSqlQuery query(db);
        query.prepare(QStringLiteral("UPDATE versao_schema SET Versao = :versao WHERE id = 1"));
        query.bindValue(QStringLiteral(":versao"), m.number);
        if (!query.exec()) {
            if (error)
                *error = QStringLiteral("A versão da base de dados não pôde ser gravada: %1")
                             .arg(query.lastError().text());
            return false;
        }
        version = m.number;
    }
    return true;
}

bool upgrade(QSqlDatabase db, QString *error)
{
    return upgrade(db, migrations(), error);
}

static bool ensureUnlocked(QSqlDatabase db, const QList<Migration> &migrations, QString *error)
{
    QString why;
    const int version = storedVersion(db, &why);
    if (version < 0) {
        if (error)
            *error = why;
        return false;
    }
    if (version > 0)
        return upgrade(db, migrations, error);

    const QStringList present = databaseTables(db, &why);
    if (!why.isEmpty()) {
        if (error)
            *error = why;
        return false;
    }
    if (present.isEmpty())
        return install(db, migrations, error);

    bool ours = false;
    for (const QString &name : present)
        ours = ours || table(name) != nullptr;
    if (!ours) {
        if (error)
            *error = QStringLiteral("A base de dados \"%1\" tem tabelas, mas nenhuma do programa. "
                                    "Escolha outra base de dados.")
                         .arg(db.databaseName());
        return false;
    }
    return convertEarlierDatabase(db, error) && upgrade(db, migrations, error);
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
    std::unique_ptr<ClerkWait> wait;
    double serverWait = 0;
    for (;;) {
        QSqlQuery lock(db);
        lock.prepare(QStringLiteral("SELECT GET_LOCK(CONCAT('tavolim-schema-', DATABASE()), ?)"));
        lock.addBindValue(serverWait);
        if (!lock.exec() || !lock.next()) {
            if (error)
                *error = DbError::fromSql(lock.lastError()).message;
            return false;
        }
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

bool ensure(QSqlDatabase db, const QList<Migration> &migrations, QString *error)
{
    // Two copies starting at once on a new or old database must not both build or convert it.
    LentConnection::checkFree(db, "A schema statement");
    if (!takeSchemaLock(db, error))
        return false;
    // A change of a table's structure waits for the transactions that read the table (another
    // clerk's, on a copy not yet closed): longer than the session's statements do, and still
    // under the read time-out.
    QSqlQuery(db).exec(QStringLiteral("SET SESSION lock_wait_timeout = %1").arg(SchemaStatementWaitSeconds));
    const bool ok = ensureUnlocked(db, migrations, error);
    (void)RowWait::prepareSession(db.connectionName());
    QSqlQuery(db).exec(QStringLiteral("SELECT RELEASE_LOCK(CONCAT('tavolim-schema-', DATABASE()))"));
    return ok;
}

bool ensure(QSqlDatabase db, QString *error)
{
    return ensure(db, migrations(), error);
}

} // namespace Schema
