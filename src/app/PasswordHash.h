#pragma once

#include <QByteArray>
#include <QString>

// The stored form of the administrator password: PBKDF2-HMAC-SHA256 over the UTF-8 text with a fresh
// random salt, written as "pbkdf2-sha256$<iterations>$<salt, base64>$<key, base64>" (ASCII, under 100
// characters). Any other value of 口令 is a plain password of an older installation.
namespace PasswordHash {

inline constexpr int DefaultIterations = 310000;

// RFC 8018 PBKDF2 with HMAC-SHA256.
QByteArray pbkdf2Sha256(const QByteArray& password, const QByteArray& salt, int iterations, int keyLength);

// The stored form of password with a fresh 16-byte salt.
QString encode(const QString& password, int iterations = DefaultIterations);

// True when stored is in the hashed form (whether or not its parts are sound).
bool isHashed(const QString& stored);

// Whether typed is the password that stored holds: for the hashed form by hashing typed with the stored salt
// and iteration count, for a plain value by exact, case-sensitive comparison. Both compare in constant time.
// A hashed value that cannot be read matches nothing.
bool matches(const QString& typed, const QString& stored);

// Comparison whose time does not depend on where the two arrays first differ.
bool constantTimeEquals(const QByteArray& a, const QByteArray& b);

} // namespace PasswordHash
