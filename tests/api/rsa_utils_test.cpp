/*
 * Checks the encryption for the backend by a round trip: what RsaUtils encrypts is decrypted with
 * OpenSSL and the matching private key. The first test covers output length, random padding and
 * the longest plain text; the second makes an unreadable and an absent key end in RsaError.
 */
#include "api/api_test_env.h"
#include "utils/http/rsa_utils.h"
#include <QDir>
#include <QFileInfo>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rsa.h>

using RsaUtilsTest = ApiTestEnv;

namespace {
// Decrypts with the stand-in backend's private key, kept beside its public key.
QByteArray decrypt(const QString& publicKeyFile, const QString& base64)
{
    QFile f(QFileInfo(publicKeyFile).dir().filePath(QStringLiteral("private.pem")));
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray();
    const QByteArray pem = f.readAll();
    // The BIO only reads from pem's memory, so pem has to outlive it; the parsed key doesn't need
    // the BIO any more.
    BIO* bio = BIO_new_mem_buf(pem.constData(), int(pem.size()));
    EVP_PKEY* key = PEM_read_bio_PrivateKey(bio, nullptr, nullptr, nullptr);
    BIO_free(bio);
    const QByteArray in = QByteArray::fromBase64(base64.toLatin1());
    EVP_PKEY_CTX* ctx = EVP_PKEY_CTX_new(key, nullptr);
    EVP_PKEY_decrypt_init(ctx);
    EVP_PKEY_CTX_set_rsa_padding(ctx, RSA_PKCS1_PADDING);
    // Goes in as the buffer's size and comes out as the plain text's length, by which the result
    // is cut.
    size_t len = 256;
    QByteArray out(256, '\0');
    const bool ok = EVP_PKEY_decrypt(ctx, reinterpret_cast<unsigned char*>(out.data()), &len,
                                     reinterpret_cast<const unsigned char*>(in.constData()), size_t(in.size())) > 0;
    EVP_PKEY_CTX_free(ctx);
    EVP_PKEY_free(key);
    return ok ? out.left(qsizetype(len)) : QByteArray();
}
} // namespace

TEST_F(RsaUtilsTest, EncryptsForTheBackendKeyWithFreshPadding)
{
    const QByteArray digest = "0123456789abcdef0123456789abcdef";
    const QString a = RsaUtils::encryptWithBackendKey(digest);
    const QString b = RsaUtils::encryptWithBackendKey(digest);
    // 172 Base64 characters are 43 groups of 4, which hold the 128 bytes of a 1024-bit block.
    EXPECT_EQ(a.size(), 172);
    EXPECT_NE(a, b);
    EXPECT_EQ(decrypt(backend().publicKeyFile(), a), digest);
    EXPECT_EQ(decrypt(backend().publicKeyFile(), b), digest);

    // PKCS#1 v1.5 padding takes at least 11 bytes of the block: 128 - 11 = 117, so 118 must throw.
    EXPECT_EQ(RsaUtils::maxPlainBytes(RsaUtils::backendPublicKey()), 117);
    EXPECT_NO_THROW(RsaUtils::encryptWithBackendKey(QByteArray(117, 'x')));
    EXPECT_THROW(RsaUtils::encryptWithBackendKey(QByteArray(118, 'x')), RsaError);
}

TEST_F(RsaUtilsTest, AKeyThatCannotBeReadIsAnError)
{
    EXPECT_THROW(RsaUtils::encryptBase64("x", QStringLiteral("-----BEGIN PUBLIC KEY-----\nAAAA\n-----END PUBLIC KEY-----")), RsaError);
    Registry::instance().find<InstallSettings>()->rsaPublicKeyFile = dataDir() + QStringLiteral("/missing.pem");
    EXPECT_THROW(RsaUtils::encryptWithBackendKey("x"), RsaError);
}
