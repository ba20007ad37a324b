/*
 * Hashes passwords with libsodium and checks typed ones against what is stored, be it a hash or
 * plain text. The prefix of the stored value decides which path verify takes, and only the hash
 * path needs the library. When libsodium cannot start, hash gives an empty string and the hash
 * path of verify gives false.
 */
#include "core/login/passwords.h"

#include <sodium.h>

namespace Passwords {
namespace {

bool ready()
{
    // Run once, on the first call; sodium_init gives 1 when already initialised, so only a
    // negative value is a failure.
    static const bool ok = sodium_init() >= 0;
    return ok;
}

} // namespace

QString lengthRule()
{
    return QStringLiteral("A senha tem no máximo %1 caracteres.").arg(MaxLength);
}

QString hash(const QString &plain)
{
    if (!ready())
        return QString();
    const QByteArray bytes = plain.toUtf8();
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(out, bytes.constData(), quint64(bytes.size()), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                          crypto_pwhash_MEMLIMIT_INTERACTIVE)
        != 0)
        return QString();
    return QString::fromLatin1(out);
}

bool isHash(const QString &stored)
{
    return stored.startsWith(QLatin1String("$argon2id$"));
}

bool verify(const QString &stored, const QString &typed, bool *needsRehash)
{
    if (needsRehash)
        *needsRehash = false;
    if (!isHash(stored)) {
        if (stored.isEmpty() || stored != typed)
            return false;
        if (needsRehash)
            *needsRehash = true;
        return true;
    }
    if (!ready())
        return false;
    const QByteArray h = stored.toLatin1();
    const QByteArray t = typed.toUtf8();
    if (crypto_pwhash_str_verify(h.constData(), t.constData(), quint64(t.size())) != 0)
        return false;
    // A hash made with other limits still verifies, but is flagged for renewal.
    if (needsRehash)
        *needsRehash = crypto_pwhash_str_needs_rehash(h.constData(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                                                      crypto_pwhash_MEMLIMIT_INTERACTIVE)
                       != 0;
    return true;
}

} // namespace Passwords
