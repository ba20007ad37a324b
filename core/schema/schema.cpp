#include "schema/schema.h"

#include <QFile>
#include <QSqlError>
#include <QSqlQuery>

static void initSchemaResource()
{
    // The DDL is compiled into a static library, whose resources are not registered by themselves.
    Q_INIT_RESOURCE(schema);
}

namespace Schema {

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
            result << current.trimmed();
            current.clear();
        }
    }
    if (!current.trimmed().isEmpty())
        result << current.trimmed();
    return result;
}

bool install(QSqlDatabase db, QString *error)
{
    initSchemaResource();
    QFile file(QStringLiteral(":/schema/schema.sql"));
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = QStringLiteral("schema.sql missing from the program");
        return false;
    }
    const QString script = QString::fromUtf8(file.readAll());
    QSqlQuery query(db);
    for (const QString &statement : statements(script)) {
        if (!query.exec(statement)) {
            if (error)
                *error = query.lastError().text() + QStringLiteral(" in: ") + statement.left(200);
            return false;
        }
    }
    return true;
}

} // namespace Schema
