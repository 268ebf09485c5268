/*
 * Hashes a byte stream piece by piece with SHA-256 through one of three backends picked at compile
 * time: libcrypto if PKG_PLATFORM_OPENSSL_SHA256 is defined, else CommonCrypto on Apple systems,
 * else Qt. Each backend defines its own Private state: the constructor starts the digest,
 * addData() feeds it, and one final hexResult() closes it. The libcrypto backend also chooses at
 * run time, per object, between the loaded function table and Qt's hash. A failure after that
 * choice is kept in the object and turns the result empty.
 */
#include "pkg_platform/utils/sha256.h"

#if defined(PKG_PLATFORM_OPENSSL_SHA256)
#include <openssl/evp.h>

#include <QCryptographicHash>

#include "pkg_platform/common/crypto_library.h"
#elif defined(__APPLE__)
#include <CommonCrypto/CommonDigest.h>
#else
#include <QCryptographicHash>
#endif

namespace pkg_platform {

#if defined(PKG_PLATFORM_OPENSSL_SHA256)

namespace {

// libcrypto is resolved when the first download starts, not when the program does (the
// OpenSSL build of libcurl has loaded it by then). Without it, or when it refuses to start a
// digest, Qt's own code hashes: slower, never unchecked.
struct Crypto {
    const detail::CryptoLibrary* library = nullptr;
    // decltype takes only the type from OpenSSL's header, so naming the functions here makes no
    // link-time reference to libcrypto.
    decltype(&::EVP_MD_CTX_new) contextNew = nullptr;
    decltype(&::EVP_MD_CTX_free) contextFree = nullptr;
    decltype(&::EVP_sha256) sha256 = nullptr;
    decltype(&::EVP_DigestInit_ex) init = nullptr;
    decltype(&::EVP_DigestUpdate) update = nullptr;
    decltype(&::EVP_DigestFinal_ex) final = nullptr;
    // Why the table is empty.
    QString failure;

    bool isLoaded() const { return contextNew && contextFree && sha256 && init && update && final; }

    static Crypto from(const detail::CryptoLibrary& library) {
        Crypto crypto;
        crypto.library = &library;
        detail::resolveCrypto(library, crypto.contextNew, "EVP_MD_CTX_new", crypto.failure);
        detail::resolveCrypto(library, crypto.contextFree, "EVP_MD_CTX_free", crypto.failure);
        detail::resolveCrypto(library, crypto.sha256, "EVP_sha256", crypto.failure);
        detail::resolveCrypto(library, crypto.init, "EVP_DigestInit_ex", crypto.failure);
        detail::resolveCrypto(library, crypto.update, "EVP_DigestUpdate", crypto.failure);
        detail::resolveCrypto(library, crypto.final, "EVP_DigestFinal_ex", crypto.failure);
        if (!crypto.isLoaded()) {
            // All or nothing: a digest never starts on half a table.
            Crypto empty;
            empty.library = &library;
            // The reason outlives the discarded table, so useCryptoLibraryForTesting() can return
            // it.
            empty.failure = crypto.failure;
            return empty;
        }
        return crypto;
    }
};

const Crypto& crypto() {
    return detail::cryptoFunctions<Crypto>();
}

}  // namespace

namespace detail {

bool hashesWithCryptoLibrary() {
    return true;
}

QString useCryptoLibraryForTesting(const QString& file) {
    setCryptoLibraryForTesting(file);
    return crypto().failure;
}

}  // namespace detail

// After construction exactly one of context and fallback is set, and crypto is set whenever
// context is. The destructor relies on this: with the fallback, crypto may be null and is not
// touched.
struct Sha256::Private {
    const Crypto* crypto = nullptr;
    EVP_MD_CTX* context = nullptr;
    std::unique_ptr<QCryptographicHash> fallback;
    QString failure;
    ~Private() {
        if (context != nullptr) {
            crypto->contextFree(context);
        }
    }
};

Sha256::Sha256() : d(std::make_unique<Private>()) {
    const Crypto& c = crypto();
    if (c.isLoaded()) {
        d->crypto = &c;
        d->context = c.contextNew();
        if (d->context != nullptr && c.init(d->context, c.sha256(), nullptr) != 1) {
            // Freed and nulled together: the null selects the fallback below and keeps the
            // destructor from freeing the context again.
            c.contextFree(d->context);
            d->context = nullptr;
        }
    }
    if (d->context == nullptr) {
        d->fallback = std::make_unique<QCryptographicHash>(QCryptographicHash::Sha256);
    }
}

void Sha256::addData(QByteArrayView data) {
    if (d->fallback) {
        d->fallback->addData(data);
        return;
    }
    // The first failure sticks and later data is skipped, so a stream with a gap in it never
    // yields a digest.
    if (d->failure.isEmpty() &&
        d->crypto->update(d->context, data.data(), static_cast<size_t>(data.size())) != 1) {
        d->failure = QStringLiteral("libcrypto refused to hash");
    }
}

QByteArray Sha256::hexResult() {
    if (d->fallback) {
        return d->fallback->result().toHex();
    }
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    // After a failed update the digest is not finished at all. The length check holds the result
    // to 32 bytes, which become 64 hex digits, the form isHexSha256() accepts.
    if (d->failure.isEmpty() &&
        (d->crypto->final(d->context, digest, &length) != 1 || length != 32)) {
        d->failure = QStringLiteral("libcrypto refused to finish the digest");
    }
    if (!d->failure.isEmpty()) {
        return QByteArray();
    }
    return QByteArray(reinterpret_cast<const char*>(digest), static_cast<qsizetype>(length))
        .toHex();
}

QString Sha256::errorText() const {
    return d->failure;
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
        // A view of 2.5 GiB goes in as 1 GiB, 1 GiB and 0.5 GiB; an empty view skips the loop, so
        // its pointer, possibly null, is not used.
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

QString Sha256::errorText() const {
    return QString();
}

#else

// Constructing the member already starts the digest, so the constructor has nothing more to do.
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

QString Sha256::errorText() const {
    return QString();
}

#endif

#if !defined(PKG_PLATFORM_OPENSSL_SHA256)

namespace detail {

bool hashesWithCryptoLibrary() {
    return false;
}

// This build does not hash with libcrypto.
QString useCryptoLibraryForTesting(const QString&) {
    return QStringLiteral("This build does not hash with libcrypto");
}

}  // namespace detail

#endif

// Defined here because unique_ptr can delete Private only where the type is complete; all three
// backends share it.
Sha256::~Sha256() = default;

bool isHexSha256(QStringView text) {
    if (text.size() != 64) {
        return false;
    }
    for (QChar c : text) {
        // Explicit ASCII ranges, since QChar's own digit test also accepts digits of other
        // scripts.
        if (!((c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F'))) {
            return false;
        }
    }
    return true;
}

}  // namespace pkg_platform
