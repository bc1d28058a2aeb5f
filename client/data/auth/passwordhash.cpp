/*
 * Turns passwords into salted PBKDF2 text and checks typed passwords against stored values. A
 * stored hash has four parts joined by $: scheme, iteration count, salt and key. Because count and
 * salt travel with the value, verify can repeat the same derivation. Text that does not parse as a
 * hash is treated as the old reversible form.
 */
#include "client/data/auth/passwordhash.h"

#include "client/data/text/scramble.h"

#include <QCryptographicHash>
#include <QPasswordDigestor>
#include <QRandomGenerator>
#include <QStringList>

using namespace Qt::Literals::StringLiterals;

namespace PasswordHash {

namespace {
const auto Scheme = u"pbkdf2-sha256"_s;
// Used for new hashes only; stored ones are checked with their own count, so this can change
// without breaking them.
constexpr int Iterations = 120000;
// Must stay a multiple of 4, as hash() fills the salt in 32-bit words. It is also the least
// parse() accepts, so raising it rejects existing hashes.
constexpr int SaltBytes = 16;
// parse() demands exactly this length, so another value would make existing hashes unreadable.
constexpr int KeyBytes = 32;
// A stored value cannot make a login hang for minutes.
constexpr int MaxIterations = 5000000;
// This alphabet has no $, so the separators stay unambiguous. Without padding, 16 bytes take 22
// characters and 32 bytes take 43.
constexpr auto Base64 = QByteArray::Base64Encoding | QByteArray::OmitTrailingEquals;

QByteArray derive(const QString &password, const QByteArray &salt, int iterations, int keyBytes)
{
    return QPasswordDigestor::deriveKeyPbkdf2(QCryptographicHash::Sha256, password.toUtf8(), salt,
                                              iterations, quint64(keyBytes));
}

// Takes as long for a near miss as for a wild one, so timing tells nothing about the value.
bool sameBytes(const QByteArray &a, const QByteArray &b)
{
    if (a.size() != b.size())
        return false;
    // Differing bits are collected: 0x41 ^ 0x43 leaves 0x02, which later bytes cannot clear.
    unsigned char diff = 0;
    for (qsizetype i = 0; i < a.size(); ++i)
        diff |= static_cast<unsigned char>(a[i] ^ b[i]);
    return diff == 0;
}

struct Parsed
{
    int iterations = 0;
    QByteArray salt;
    QByteArray key;
};

// On false *out may be partly filled and must not be used.
bool parse(const QString &stored, Parsed *out)
{
    const QStringList parts = stored.split(u'$');
    if (parts.size() != 4 || parts[0] != Scheme)
        return false;
    bool ok = false;
    out->iterations = parts[1].toInt(&ok);
    if (!ok || out->iterations <= 0 || out->iterations > MaxIterations)
        return false;
    const auto salt = QByteArray::fromBase64Encoding(parts[2].toLatin1(), Base64 | QByteArray::AbortOnBase64DecodingErrors);
    const auto key = QByteArray::fromBase64Encoding(parts[3].toLatin1(), Base64 | QByteArray::AbortOnBase64DecodingErrors);
    if (!salt || !key || salt.decoded.size() < SaltBytes || key.decoded.size() != KeyBytes)
        return false;
    out->salt = salt.decoded;
    out->key = key.decoded;
    return true;
}
} // namespace

QString hash(const QString &password)
{
    // An empty password stays empty text, which verify() handles before any parsing.
    if (password.isEmpty())
        return {};
    QByteArray salt(SaltBytes, Qt::Uninitialized);
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32 *>(salt.data()), SaltBytes / 4);
    const QByteArray key = derive(password, salt, Iterations, KeyBytes);
    return Scheme + u'$' + QString::number(Iterations) + u'$' + QString::fromLatin1(salt.toBase64(Base64))
           + u'$' + QString::fromLatin1(key.toBase64(Base64));
}

bool isHash(const QString &stored)
{
    Parsed parsed;
    return parse(stored, &parsed);
}

Check verify(const QString &stored, const QString &typed)
{
    if (stored.isEmpty())
        return typed.isEmpty() ? Check::Match : Check::Mismatch;
    Parsed parsed;
    if (parse(stored, &parsed)) {
        // hash() makes no hash from an empty password, so the derivation can be skipped.
        if (typed.isEmpty())
            return Check::Mismatch;
        const QByteArray key = derive(typed, parsed.salt, parsed.iterations, int(parsed.key.size()));
        return sameBytes(key, parsed.key) ? Check::Match : Check::Mismatch;
    }
    // A value in the old reversible form, as databases filled by other tools still hold.
    const bool same = sameBytes(ScramblePassword(stored).toUtf8(), typed.toUtf8());
    // The separate result tells logIn to store the password again as a hash.
    return same ? Check::MatchOldForm : Check::Mismatch;
}

}
