/*
 * Raises the counter in `titular` and reads the drawn value back with `last_insert_id()`, which
 * the server keeps per connection, so both statements run on `connectionName`.
 */
#include "events/protocols/protocol_numbers.h"

#include "platform/dataset/statements/statement.h"
#include "platform/dataset/views/change_notice.h"

namespace ProtocolNumbers {

QString drawStatement()
{
    return QStringLiteral("update titular set SeqProtocolo = last_insert_id(coalesce(SeqProtocolo, 0) + 1) "
                          "order by Empresa, IdTitular limit 1");
}

DbError draw(int *number, const QString &connectionName)
{
    int affected = 0;
    if (DbError e = Statement::run(drawStatement(), {}, &affected, connectionName); !e.ok())
        return e;
    // No counter row: returning here keeps a `last_insert_id()` left by earlier work on this
    // connection from passing as a protocol number.
    if (affected == 0)
        return DbError::make(DbError::Kind::NotEditable,
                             QStringLiteral("Cadastre a empresa titular antes de criar protocolos"));
    QVariant drawn;
    if (DbError e = Statement::scalar(QStringLiteral("select last_insert_id()"), {}, &drawn, connectionName); !e.ok())
        return e;
    *number = drawn.toInt();
    ChangeNotices::instance().announce(connectionName, QStringLiteral("titular"));
    return {};
}

} // namespace ProtocolNumbers
