#include "pkg_platform/utils/sha256.h"

#if defined(PKG_PLATFORM_OPENSSL_SHA256)
#include <openssl/evp.h>
#include <openssl/opensslv.h>

#include <QCryptographicHash>
#include <QLibrary>
#elif defined(__APPLE__)
#include <CommonCrypto/CommonDigest.h>
#else
#include <QCryptographicHash>
#endif

namespace pkg_platform {

#if defined(PKG_PLATFORM_OPENSSL_SHA256)

namespace {

// libcrypto is resolved when the first download starts, not when the program does (the
// OpenSSL build of libcurl has loaded it by then). Without it, Qt's own code hashes.
struct Crypto {
    decltype(&::EVP_MD_CTX_new) contextNew = nullptr;
    decltype(&::EVP_MD_CTX_free) contextFree = nullptr;
    decltype(&::EVP_sha256) sha256 = nullptr;
    decltype(&::EVP_DigestInit_ex) init = nullptr;
    decltype(&::EVP_DigestUpdate) update = nullptr;
    decltype(&::EVP_DigestFinal_ex) final = nullptr;

    bool isLoaded() const { return contextNew && contextFree && sha256 && init && update && final; }
};

Crypto loadCrypto() {
#if OPENSSL_VERSION_MAJOR >= 3
    QLibrary library(QStringLiteral("crypto"), QString::number(OPENSSL_VERSION_MAJOR));
#else
    QLibrary library(QStringLiteral("crypto"), QStringLiteral("1.1"));
#endif
    Crypto crypto;
    if (!library.load()) {
        return crypto;
    }
    crypto.contextNew =
        reinterpret_cast<decltype(crypto.contextNew)>(library.resolve("EVP_MD_CTX_new"));
    crypto.contextFree =
        reinterpret_cast<decltype(crypto.contextFree)>(library.resolve("EVP_MD_CTX_free"));
    crypto.sha256 = reinterpret_cast<decltype(crypto.sha256)>(library.resolve("EVP_sha256"));
    crypto.init = reinterpret_cast<decltype(crypto.init)>(library.resolve("EVP_DigestInit_ex"));
    crypto.update = reinterpret_cast<decltype(crypto.update)>(library.resolve("EVP_DigestUpdate"));
    crypto.final = reinterpret_cast<decltype(crypto.final)>(library.resolve("EVP_DigestFinal_ex"));
    return crypto;
}

const Crypto& crypto() {
    static const Crypto loaded = loadCrypto();
    return loaded;
}

}  // namespace

struct Sha256::Private {
    EVP_MD_CTX* context = nullptr;
    std::unique_ptr<QCryptographicHash> fallback;
    ~Private() {
        if (context != nullptr) {
            crypto().contextFree(context);
        }
    }
};

Sha256::Sha256() : d(std::make_unique<Private>()) {
    const Crypto& c = crypto();
    if (c.isLoaded()) {
        d->context = c.contextNew();
        c.init(d->context, c.sha256(), nullptr);
    } else {
        d->fallback = std::make_unique<QCryptographicHash>(QCryptographicHash::Sha256);
    }
}

void Sha256::addData(QByteArrayView data) {
    if (d->fallback) {
        d->fallback->addData(data);
        return;
    }
    crypto().update(d->context, data.data(), static_cast<size_t>(data.size()));
}

QByteArray Sha256::hexResult() {
    if (d->fallback) {
        return d->fallback->result().toHex();
    }
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    crypto().final(d->context, digest, &length);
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
