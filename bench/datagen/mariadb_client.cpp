#include "bench/datagen/mariadb_client.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QProcessEnvironment>

namespace MariadbClient {

QString quoted(const QString &text)
{
    QString q = text;
    q.replace(QLatin1Char('\\'), QLatin1String("\\\\")).replace(QLatin1Char('\''), QLatin1String("''"));
    return QLatin1Char('\'') + q + QLatin1Char('\'');
}

double run(const ConnectionSettings &server, const QString &database, const QString &script, QString *error,
           const QStringList &extraArguments)
{
    QProcess client;
    client.setProcessChannelMode(QProcess::MergedChannels);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("MYSQL_PWD"), server.password);
    client.setProcessEnvironment(env);
    QStringList arguments = extraArguments;
    arguments << QStringLiteral("--host=") + server.server << QStringLiteral("--port=") + server.port
              << QStringLiteral("--user=") + server.user << QStringLiteral("--default-character-set=latin1")
              << database;
    QElapsedTimer timer;
    timer.start();
    client.start(QStringLiteral("mariadb"), arguments);
    if (!client.waitForStarted()) {
        *error = QStringLiteral("mariadb client not found");
        return -1;
    }
    client.write(script.toLatin1());
    client.closeWriteChannel();
    client.waitForFinished(-1);
    const double ms = timer.nsecsElapsed() / 1e6;
    if (client.exitStatus() != QProcess::NormalExit || client.exitCode() != 0) {
        *error = QStringLiteral("mariadb client: ") + QString::fromLocal8Bit(client.readAll());
        return -1;
    }
    return ms;
}

double loadData(const ConnectionSettings &server, const QString &database, const QString &table,
                const QString &file, const QStringList &columns, QString *error)
{
    QStringList quotedColumns;
    for (const QString &c : columns)
        quotedColumns << QLatin1Char('`') + c + QLatin1Char('`');
    const QString sql = QStringLiteral("LOAD DATA LOCAL INFILE %1 INTO TABLE %2 CHARACTER SET latin1 "
                                       "FIELDS TERMINATED BY '\\t' LINES TERMINATED BY '\\n' (%3);\n")
                            .arg(quoted(file), table, quotedColumns.join(QLatin1Char(',')));
    return run(server, database, sql, error, {QStringLiteral("--local-infile=1")});
}

} // namespace MariadbClient
