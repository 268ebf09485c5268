#include "pkg_platform/utils/sha256.h"

#if defined(PKG_PLATFORM_OPENSSL_SHA256)
#include <openssl/evp.h>
#elif defined(__APPLE__)
#include <CommonCrypto/CommonDigest.h>
#else
#include <QCryptographicHash>
#endif

namespace pkg_platform {

#if defined(PKG_PLATFORM_OPENSSL_SHA256)

struct Sha256::Private {
    EVP_MD_CTX* context = EVP_MD_CTX_new();
    ~Private() { EVP_MD_CTX_free(context); }
};

Sha256::Sha256() : d(std::make_unique<Private>()) {
    EVP_DigestInit_ex(d->context, EVP_sha256(), nullptr);
}

void Sha256::addData(QByteArrayView data) {
    EVP_DigestUpdate(d->context, data.data(), static_cast<size_t>(data.size()));
}

QByteArray Sha256::hexResult() {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_DigestFinal_ex(d->context, digest, &length);
    return QByteArray(reinterpret_cast<const char*>(digest), static_cast<qsizetype>(length))
        .toHex();
}

#elif defined(__APPLE__)

struct Sha256::Private {
    CC_SHA256_CTX context;
};

Sha256::Sha256() : d(std::make_unique<Private>()) {
    CC_SHA256_Init(&d->context);
}

void Sha256::addData(QByteArrayView data) {
    // CC_LONG is 32 bits: feed large views in pieces.
    const char* bytes = data.data();
    qsizetype left = data.size();
    while (left > 0) {
        const auto n = static_cast<CC_LONG>(qMin<qsizetype>(left, 1 << 30));
        CC_SHA256_Update(&d->context, bytes, n);
        bytes += n;
        left -= n;
    }
}

QByteArray Sha256::hexResult() {
    unsigned char digest[CC_SHA256_DIGEST_LENGTH];
    CC_SHA256_Final(digest, &d->context);
    return QByteArray(reinterpret_cast<const char*>(digest), CC_SHA256_DIGEST_LENGTH).toHex();
}

#else

struct Sha256::Private {
    QCryptographicHash hash{QCryptographicHash::Sha256};
};

Sha256::Sha256() : d(std::make_unique<Private>()) {}

void Sha256::addData(QByteArrayView data) {
    d->hash.addData(data);
}

QByteArray Sha256::hexResult() {
    return d->hash.result().toHex();
}

#endif

Sha256::~Sha256() = default;

}  // namespace pkg_platform
