/*
 * Encrypts short byte strings under a PEM public key through OpenSSL's EVP interface and returns
 * them as Base64. Encryption and the length query both go through readKey, which parses and checks
 * the key; encryptWithBackendKey first fetches the PEM text by way of the install settings. The
 * OpenSSL objects sit in unique_ptrs, so a throw on the way frees them.
 */
#include "utils/http/rsa_utils.h"
#include "platform_service/install_settings.h"
#include <openssl/bio.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rsa.h>
#include <memory>

namespace {
struct BioFree {
    void operator()(BIO* b) const { BIO_free(b); }
};
struct PkeyFree {
    void operator()(EVP_PKEY* k) const { EVP_PKEY_free(k); }
};
struct CtxFree {
    void operator()(EVP_PKEY_CTX* c) const { EVP_PKEY_CTX_free(c); }
};
using Pkey = std::unique_ptr<EVP_PKEY, PkeyFree>;

// Takes the oldest queued error and empties the rest of the queue, so that a later failure does
// not report a leftover of this one.
std::string opensslError()
{
    const unsigned long e = ERR_get_error();
    ERR_clear_error();
    if (!e)
        return "unknown error";
    char buf[256];
    ERR_error_string_n(e, buf, sizeof buf);
    return buf;
}

Pkey readKey(const QString& pem)
{
    const QByteArray bytes = pem.trimmed().toLatin1();
    if (bytes.isEmpty())
        throw RsaError("the backend public key is empty");
    // The BIO reads straight from bytes without copying, so bytes must outlive it; being declared
    // first, it is destroyed last.
    std::unique_ptr<BIO, BioFree> bio(BIO_new_mem_buf(bytes.constData(), int(bytes.size())));
    if (!bio)
        throw RsaError("out of memory");
    Pkey key(PEM_read_bio_PUBKEY(bio.get(), nullptr, nullptr, nullptr));
    if (!key)
        throw RsaError("the backend public key cannot be read: " + opensslError());
    if (EVP_PKEY_base_id(key.get()) != EVP_PKEY_RSA)
        throw RsaError("the backend public key is no RSA key");
    return key;
}

// PKCS#1 v1.5 padding takes 11 bytes of the modulus.
int maxPlain(EVP_PKEY* key) { return EVP_PKEY_get_size(key) - 11; }
} // namespace

// The temporary key lives until the end of the full expression, so the raw pointer stays valid
// while maxPlain reads it.
int RsaUtils::maxPlainBytes(const QString& publicKeyPem) { return maxPlain(readKey(publicKeyPem).get()); }

QString RsaUtils::encryptBase64(const QByteArray& plain, const QString& publicKeyPem)
{
    Pkey key = readKey(publicKeyPem);
    if (plain.size() > maxPlain(key.get()))
        throw RsaError("RSA plaintext of " + std::to_string(plain.size()) + " bytes exceeds the key's limit of " +
                       std::to_string(maxPlain(key.get())) + " bytes");
    std::unique_ptr<EVP_PKEY_CTX, CtxFree> ctx(EVP_PKEY_CTX_new(key.get(), nullptr));
    if (!ctx || EVP_PKEY_encrypt_init(ctx.get()) <= 0 || EVP_PKEY_CTX_set_rsa_padding(ctx.get(), RSA_PKCS1_PADDING) <= 0)
        throw RsaError("RSA set-up failed: " + opensslError());
    size_t outLen = 0;
    const auto* in = reinterpret_cast<const unsigned char*>(plain.constData());
    // With a null output this call only reports the buffer size needed; the second call writes the
    // ciphertext and sets outLen to the bytes used, to which the buffer is then cut.
    if (EVP_PKEY_encrypt(ctx.get(), nullptr, &outLen, in, size_t(plain.size())) <= 0)
        throw RsaError("RSA encryption failed: " + opensslError());
    QByteArray out(qsizetype(outLen), Qt::Uninitialized);
    if (EVP_PKEY_encrypt(ctx.get(), reinterpret_cast<unsigned char*>(out.data()), &outLen, in, size_t(plain.size())) <= 0)
        throw RsaError("RSA encryption failed: " + opensslError());
    out.truncate(qsizetype(outLen));
    return QString::fromLatin1(out.toBase64());
}

QString RsaUtils::backendPublicKey()
{
    const InstallSettings& s = InstallSettings::current();
    const QString pem = s.rsaPublicKeyPem();
    if (pem.trimmed().isEmpty())
        throw RsaError("the backend public key file cannot be read: " + s.rsaPublicKeyFile.toStdString());
    return pem;
}

QString RsaUtils::encryptWithBackendKey(const QByteArray& plain) { return encryptBase64(plain, backendPublicKey()); }
