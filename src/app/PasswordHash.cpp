/*
 * Stores and checks passwords as "pbkdf2-sha256$iterations$salt$key" strings, with salt and key in
 * Base64. encode draws a 16-byte random salt and derives a 32-byte key with PBKDF2, built on an
 * HMAC-SHA256 whose pads are prepared once per password. matches parses a stored value, derives a
 * key of the same length from the typed password and compares the two in constant time. A stored
 * value without the prefix is compared directly as text.
 */
#include "app/PasswordHash.h"

#include <QCryptographicHash>
#include <QRandomGenerator>
#include <QStringList>
#include <QtEndian>

namespace PasswordHash {

namespace {

const QString Prefix = QStringLiteral("pbkdf2-sha256$");
constexpr int BlockSize = 64; // SHA-256 block
constexpr int DigestSize = 32;
constexpr int SaltSize = 16;
// Bounds on what a stored value may ask for, so that a damaged row cannot stall the program.
constexpr int MaxIterations = 10000000;

// HMAC-SHA256 with the key's pads prepared once, since PBKDF2 runs it many times with the same key.
class Hmac
{
public:
    explicit Hmac(QByteArray key)
    {
        // HMAC replaces keys longer than one 64-byte block by their digest; shorter keys are then
        // zero-padded to exactly one block.
        if (key.size() > BlockSize)
            key = QCryptographicHash::hash(key, QCryptographicHash::Sha256);
        key.resize(BlockSize, '\0');
        m_inner = key;
        m_outer = key;
        for (int i = 0; i < BlockSize; ++i) {
            m_inner[i] = char(m_inner[i] ^ 0x36);
            m_outer[i] = char(m_outer[i] ^ 0x5c);
        }
    }

    // Hashes the inner pad plus the message, then the outer pad plus that inner digest, reusing
    // one hash object reset before each pass.
    QByteArray mac(const QByteArray& message)
    {
        m_hash.reset();
        m_hash.addData(m_inner);
        m_hash.addData(message);
        const QByteArray inner = m_hash.result();
        m_hash.reset();
        m_hash.addData(m_outer);
        m_hash.addData(inner);
        return m_hash.result();
    }

private:
    QByteArray m_inner;
    QByteArray m_outer;
    QCryptographicHash m_hash{QCryptographicHash::Sha256};
};

struct Parts
{
    int iterations = 0;
    QByteArray salt;
    QByteArray key;
};

bool parse(const QString& stored, Parts& parts)
{
    if (!stored.startsWith(Prefix))
        return false;
    const QStringList fields = stored.mid(Prefix.size()).split(QLatin1Char('$'));
    if (fields.size() != 3)
        return false;
    bool ok = false;
    parts.iterations = fields.at(0).toInt(&ok);
    if (!ok || parts.iterations < 1 || parts.iterations > MaxIterations)
        return false;
    const auto salt = QByteArray::fromBase64Encoding(fields.at(1).toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    const auto key = QByteArray::fromBase64Encoding(fields.at(2).toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    // Capping the key at 128 bytes keeps derivation to at most four PBKDF2 blocks.
    if (!salt || !key || salt.decoded.isEmpty() || key.decoded.isEmpty() || key.decoded.size() > 4 * DigestSize)
        return false;
    parts.salt = salt.decoded;
    parts.key = key.decoded;
    return true;
}

} // namespace

QByteArray pbkdf2Sha256(const QByteArray& password, const QByteArray& salt, int iterations, int keyLength)
{
    Hmac hmac(password);
    QByteArray result;
    // Each 32-byte block gets a big-endian counter starting at 1: keyLength 32 takes one block,
    // while 40 takes two and is cut back to 40 bytes.
    for (quint32 block = 1; result.size() < keyLength; ++block) {
        QByteArray counter(4, '\0');
        qToBigEndian(block, counter.data());
        QByteArray u = hmac.mac(salt + counter);
        QByteArray t = u;
        // With iterations 1 this loop does not run and the block is just the first MAC.
        for (int i = 1; i < iterations; ++i) {
            u = hmac.mac(u);
            for (int j = 0; j < DigestSize; ++j)
                t[j] = char(t[j] ^ u[j]);
        }
        result += t;
    }
    result.truncate(keyLength);
    return result;
}

QString encode(const QString& password, int iterations)
{
    QByteArray salt(SaltSize, '\0');
    // fillRange writes whole 32-bit words, so SaltSize 16 becomes four words.
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(salt.data()), SaltSize / 4);
    const QByteArray key = pbkdf2Sha256(password.toUtf8(), salt, iterations, DigestSize);
    return Prefix + QString::number(iterations) + QLatin1Char('$') + QString::fromLatin1(salt.toBase64()) +
           QLatin1Char('$') + QString::fromLatin1(key.toBase64());
}

bool isHashed(const QString& stored)
{
    return stored.startsWith(Prefix);
}

bool matches(const QString& typed, const QString& stored)
{
    // Values without the prefix are compared with the typed text as raw UTF-8 bytes.
    if (!isHashed(stored))
        return constantTimeEquals(typed.toUtf8(), stored.toUtf8());
    Parts parts;
    if (!parse(stored, parts))
        return false;
    // Deriving exactly the stored key's length lets any accepted length up to 128 bytes be
    // checked.
    return constantTimeEquals(pbkdf2Sha256(typed.toUtf8(), parts.salt, parts.iterations, int(parts.key.size())),
                              parts.key);
}

bool constantTimeEquals(const QByteArray& a, const QByteArray& b)
{
    // The length is not secret (a hash's length is fixed; a plain legacy value is compared once).
    if (a.size() != b.size())
        return false;
    // Collecting the XOR differences with OR keeps the loop running over every byte instead of
    // stopping at the first mismatch.
    unsigned char diff = 0;
    for (qsizetype i = 0; i < a.size(); ++i)
        diff |= static_cast<unsigned char>(a[i] ^ b[i]);
    return diff == 0;
}

} // namespace PasswordHash
