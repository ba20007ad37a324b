/*
 * Wraps a parameter mark in SQL without ever seeing its text, so unfit characters are caught only
 * if the caller also runs check().
 */
#include "platform/dataset/text/stored_text.h"

#include "platform/dataset/statements/sql_support.h"

namespace StoredText {

QString mark(const QString &place)
{
    return QStringLiteral("CONVERT(%1 USING latin1)").arg(place);
}

DbError check(const QString &field, const QString &text)
{
    const int bad = DatasetSql::firstNonCp1252(text);
    if (bad < 0)
        return {};
    // A character such as an emoji takes two QChars, a surrogate pair; cutting one alone would put
    // half a character in the message.
    const QString ch = text.mid(bad, text[bad].isHighSurrogate() ? 2 : 1);
    return DbError::make(DbError::Kind::BadCharacter,
                         QStringLiteral("O campo \"%1\" contém o caractere \"%2\", que a base de dados não aceita: "
                                        "nenhum registro pode ter esse texto.")
                             .arg(field, ch),
                         field);
}

} // namespace StoredText
