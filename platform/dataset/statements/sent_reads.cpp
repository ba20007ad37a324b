#include "platform/dataset/statements/sent_reads.h"

#include "platform/dataset/connections/lent_connection.h"
#include "platform/dataset/statements/client_library.h"
#include "platform/dataset/statements/held_writes.h"
#include "platform/dataset/statements/sql_literal.h"
#include "platform/dataset/statements/sql_support.h"

#include <QScopeGuard>
#include <QSqlDriver>


SentReads::SentReads(QString connectionName) : m_connection(std::move(connectionName)) {}

SentReads::~SentReads()
{
    drop();
}

DbError SentReads::send(const QStringList &statements, const QVariantList &values)
{
    drop();
    const QSqlDriver *driver = nullptr;
    MYSQL *client = ClientLibrary::handle(m_connection, &driver);
    if (!client)
        return DbError::make(DbError::Kind::ConnectionLost, QStringLiteral("A conexão com o banco de dados não está aberta."));
    LentConnection::checkFree(driver, "A read sent ahead");
    // Statements held to travel together (a BEGIN among them) must go before anything sent here.
    if (HeldWrites::on(driver))
        return DbError::make(DbError::Kind::Database, QStringLiteral("Leitura antecipada com comandos retidos na conexão."));
    QString text;
    if (!DatasetSql::withLiterals(*driver, statements.join(QLatin1String(";\n")), values, &text))
        return DbError::make(DbError::Kind::Database, QStringLiteral("Valores que não formam o comando de leitura."));
    for (qsizetype i = 0; i < statements.size(); ++i)
        DatasetSql::countStatement();
    DatasetSql::recordSent(text);
    const QByteArray bytes = text.toUtf8();
    if (mysql_send_query(client, bytes.constData(), static_cast<unsigned long>(bytes.size())) != 0)
        return ClientLibrary::refusal(client);
    m_driver = driver;
    m_handle = client;
    LentConnection::lend(m_driver);
    return DbError();
}

DbError SentReads::take(const Row &row)
{
    if (!m_handle)
        return DbError();
    MYSQL *client = m_handle;
    m_handle = nullptr;
    // The connection stays the reads' until their last row is read: the answer may be taken on
    // another thread than the one that sent them, while that one waits for something else.
    const auto givenBack = qScopeGuard([driver = m_driver] { LentConnection::giveBack(driver); });
    if (mysql_read_query_result(client) != 0)
        return ClientLibrary::refusal(client);
    DbError error;
    for (int statement = 0;; ++statement) {
        if (MYSQL_RES *result = mysql_use_result(client)) {
            while (MYSQL_ROW columns = mysql_fetch_row(result))
                if (row)
                    row(statement, columns, mysql_fetch_lengths(result));
            // A row that did not come (a connection lost on the way) ends the rows as well.
            if (error.ok() && mysql_errno(client) != 0)
                error = ClientLibrary::refusal(client);
            mysql_free_result(result);
        } else if (error.ok() && mysql_field_count(client) != 0) {
            error = ClientLibrary::refusal(client);
        }
        const int next = mysql_next_result(client);
        if (next < 0)
            break;
        if (next > 0) {
            if (error.ok())
                error = ClientLibrary::refusal(client);
            break;
        }
    }
    return error;
}

void SentReads::drop()
{
    if (m_handle)
        (void)take(nullptr);
}
