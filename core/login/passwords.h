#pragma once

#include <QString>

// Users' passwords are kept as salted slow hashes (Argon2id), never as typed.
namespace Passwords {

// The longest password a user is given. Every window that sets one refuses a longer one whole
// where it is typed, and the login says so when a longer one fails: a password cut without a word
// would be one its owner never typed.
inline constexpr int MaxLength = 8;
// The rule as the clerk reads it.
QString lengthRule();

// A new hash of `plain` (a different salt each time); empty on failure (out of memory).
QString hash(const QString &plain);
bool isHash(const QString &stored);
// True when `typed` is the password of `stored`. A stored value that is not a hash is a password
// kept as typed by an earlier copy of the program: it matches exactly (letter case included), and
// `needsRehash` is set so that the caller stores a hash in its place.
bool verify(const QString &stored, const QString &typed, bool *needsRehash = nullptr);

} // namespace Passwords
