#pragma once

#include "platform/dataset/connections/db_error.h"

#include <QString>

// Texts given to a statement and compared with the schema's text columns, which are latin1 while
// the connection speaks utf8mb4.
//
// Compared with a column directly (`Empresa = ?`, `Empresa IN (?, ?)`, `Empresa LIKE ?`), a given
// text is converted by the server to the column's character set. Compared through a row
// constructor of two or more rows (`(Numero, Empresa) IN ((?, ?), (?, ?))`), a derived table or a
// UNION (`JOIN (SELECT ? AS e UNION ALL ...)`) or a table made of the connection's character set,
// it is not: a text with a letter outside ASCII ("Serviços") then finds no row, or the statement
// is refused with "Illegal mix of collations". There the text is written as `mark()` gives it.
namespace StoredText {

// `place` (a "?" or a ":name" mark) converted to the columns' character set.
QString mark(const QString &place = QStringLiteral("?"));

// Refuses a text that a clerk typed or searched for when the columns cannot hold one of its
// characters: no stored text can hold it, and converted it would turn into "?" and find the rows
// that do. The message names `field`, the caption the clerk sees beside the box.
DbError check(const QString &field, const QString &text);

} // namespace StoredText
