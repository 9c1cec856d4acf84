#pragma once
// RSA with the backend's public key: the sign of the account check and of the socket channel.
// The key is a PEM public key (SubjectPublicKeyInfo, 1024 bits); it is parsed afresh for every
// use, so a key file replaced while the till runs takes effect at once.
#include <QByteArray>
#include <QString>
#include <stdexcept>

class RsaError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class RsaUtils {
public:
    // Base64 (standard, padded) of the RSA PKCS#1 v1.5 encryption of plain under the PEM public
    // key. The padding is random, so every call gives a different text. Throws RsaError when the
    // key cannot be read or plain is longer than the key allows (117 bytes for 1024 bits).
    static QString encryptBase64(const QByteArray& plain, const QString& publicKeyPem);
    // The same with the backend's public key named by InstallSettings.
    static QString encryptWithBackendKey(const QByteArray& plain);
    // The backend's public key as PEM text; throws RsaError when the file cannot be read.
    static QString backendPublicKey();
    // The largest plaintext the key takes, in bytes.
    static int maxPlainBytes(const QString& publicKeyPem);
};
