#pragma once

#include "platform/dataset/connections/db_error.h"
#include "platform/dataset/connections/main_connection.h"

#include <QString>

// Protocol numbers come from the head office's counter `titular.SeqProtocolo` (the first row).
namespace ProtocolNumbers {

// The statement that raises the counter by one (an empty counter counts as 0) and leaves the
// new value as the connection's last insert id: the server does the reading and the adding under
// the row's lock, so two clerks never draw the same number.
QString drawStatement();

// Draws the next number into `*number`. Without a head-office row nothing is drawn.
DbError draw(int *number, const QString &connectionName = mainConnection());

} // namespace ProtocolNumbers
