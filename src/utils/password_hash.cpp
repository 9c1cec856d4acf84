/*
 * Turns a password into one text that carries what is needed to check it again, and checks a typed
 * password against such a text. Making and verifying share one derivation, but verifying takes the
 * salt and the rounds from the stored text, so digests with another accepted round count still
 * match after the constant changes. The format test and the verification share one parser and so
 * agree on what counts as a digest.
 */
#include "utils/password_hash.h"
#include <QByteArray>
#include <QStringList>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>
#include <optional>
#include <stdexcept>

namespace {
const QString kScheme = QStringLiteral("pbkdf2-sha256");

// The output buffer starts uninitialised, so a failed derivation throws instead of returning its
// contents.
QByteArray derive(const QString& password, const QByteArray& salt, int rounds)
{
    const QByteArray pw = password.toUtf8();
    QByteArray out(PasswordHash::digestBytes, Qt::Uninitialized);
    if (PKCS5_PBKDF2_HMAC(pw.constData(), int(pw.size()), reinterpret_cast<const unsigned char*>(salt.constData()),
                          int(salt.size()), rounds, EVP_sha256(), int(out.size()),
                          reinterpret_cast<unsigned char*>(out.data())) != 1)
        throw std::runtime_error("PBKDF2 failed");
    return out;
}

struct Parsed {
    int rounds = 0;
    QByteArray salt;
    QByteArray digest;
};

std::optional<Parsed> parse(const QString& stored)
{
    const QStringList parts = stored.split(QLatin1Char('$'));
    // The Base64 alphabet has no dollar sign, so a well-formed text splits into exactly four
    // parts.
    if (parts.size() != 4 || parts[0] != kScheme)
        return std::nullopt;
    bool ok = false;
    Parsed p;
    p.rounds = parts[1].toInt(&ok);
    // A digest with few rounds would be a weak one written by someone else: refuse it.
    if (!ok || p.rounds < 10000 || p.rounds > 10000000)
        return std::nullopt;
    const auto salt = QByteArray::fromBase64Encoding(parts[2].toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    const auto digest = QByteArray::fromBase64Encoding(parts[3].toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    // verify compares as many bytes as it derived, so a shorter stored digest would be read past
    // its end.
    if (!salt || !digest || salt.decoded.size() < 8 || digest.decoded.size() != PasswordHash::digestBytes)
        return std::nullopt;
    p.salt = salt.decoded;
    p.digest = digest.decoded;
    return p;
}
} // namespace

QString PasswordHash::make(const QString& password)
{
    QByteArray salt(saltBytes, Qt::Uninitialized);
    if (RAND_bytes(reinterpret_cast<unsigned char*>(salt.data()), int(salt.size())) != 1)
        throw std::runtime_error("no random bytes for the password salt");
    const QByteArray digest = derive(password, salt, rounds);
    return kScheme + QLatin1Char('$') + QString::number(rounds) + QLatin1Char('$') + QString::fromLatin1(salt.toBase64()) +
           QLatin1Char('$') + QString::fromLatin1(digest.toBase64());
}

bool PasswordHash::verify(const QString& password, const QString& stored)
{
    const auto p = parse(stored);
    if (!p)
        return false;
    const QByteArray digest = derive(password, p->salt, p->rounds);
    // The comparison takes the same time wherever the first difference lies; 0 means equal.
    return CRYPTO_memcmp(digest.constData(), p->digest.constData(), size_t(digest.size())) == 0;
}

bool PasswordHash::isDigest(const QString& stored) { return parse(stored).has_value(); }
