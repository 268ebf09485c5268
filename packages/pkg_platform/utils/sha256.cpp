/*
 * Computes SHA-256 digests with one of three engines chosen at build time: libcrypto loaded at run
 * time, CommonCrypto on Apple systems, or Qt's own hash. In the libcrypto build a shared table of
 * function pointers is filled on first use, and each digest picks either that table or Qt's code
 * when it is constructed. Data goes in through any number of addData() calls and hexResult() ends
 * the digest, so it belongs last. A libcrypto error makes hexResult() return an empty array and
 * leaves the reason in errorText(), which should thus be read after it.
 */
#include "pkg_platform/utils/sha256.h"

#if defined(PKG_PLATFORM_OPENSSL_SHA256)
#include <openssl/evp.h>
#include <openssl/opensslv.h>

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QLibrary>

#include <atomic>
#include <deque>
#include <mutex>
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
    // decltype takes the signatures from the OpenSSL headers without using the functions, so the
    // program does not need to link to libcrypto for them.
    decltype(&::EVP_MD_CTX_new) contextNew = nullptr;
    decltype(&::EVP_MD_CTX_free) contextFree = nullptr;
    decltype(&::EVP_sha256) sha256 = nullptr;
    decltype(&::EVP_DigestInit_ex) init = nullptr;
    decltype(&::EVP_DigestUpdate) update = nullptr;
    decltype(&::EVP_DigestFinal_ex) final = nullptr;
    // Why the table is empty.
    QString failure;

    // All or nothing: a table lacking even one function is not used.
    bool isLoaded() const { return contextNew && contextFree && sha256 && init && update && final; }
};

template <typename Fn>
void resolve(QLibrary& library, Fn& fn, const char* name, QString& failure) {
    fn = reinterpret_cast<Fn>(library.resolve(name));
    // Keeps the first missing name; later ones do not overwrite it.
    if (fn == nullptr && failure.isEmpty()) {
        failure = QStringLiteral("%1 has no %2").arg(library.fileName(), QLatin1String(name));
    }
}

Crypto loadCrypto(const QString& file) {
    Crypto crypto;
    // Destroying a QLibrary does not unload the library, so the resolved pointers stay valid after
    // this function returns.
    QLibrary library(file);
    if (!library.load()) {
        crypto.failure = library.errorString();
        return crypto;
    }
    resolve(library, crypto.contextNew, "EVP_MD_CTX_new", crypto.failure);
    resolve(library, crypto.contextFree, "EVP_MD_CTX_free", crypto.failure);
    resolve(library, crypto.sha256, "EVP_sha256", crypto.failure);
    resolve(library, crypto.init, "EVP_DigestInit_ex", crypto.failure);
    resolve(library, crypto.update, "EVP_DigestUpdate", crypto.failure);
    resolve(library, crypto.final, "EVP_DigestFinal_ex", crypto.failure);
    if (!crypto.isLoaded()) {
        // The reason is saved before the table is reset, which clears the pointers into the
        // library just given up.
        const QString failure = crypto.failure;
        library.unload();
        crypto = Crypto{};
        crypto.failure = failure;
    }
    return crypto;
}

// Every table stays for the rest of the process, as its library does: a digest under way
// (even one that outlives the statics) keeps using the table it started with.
const Crypto* keep(Crypto crypto) {
    static std::mutex mutex;
    // Allocated and never freed, so the tables survive the destruction of statics at exit. A deque
    // does not move its elements on push_back, so pointers handed out earlier stay valid.
    static auto* tables = new std::deque<Crypto>;
    std::lock_guard lock(mutex);
    tables->push_back(std::move(crypto));
    return &tables->back();
}

std::atomic<const Crypto*>& current() {
    static std::atomic<const Crypto*> table{nullptr};
    return table;
}

const Crypto& crypto() {
    static std::once_flag once;
    std::call_once(once, [] {
        // A table already set by useCryptoLibraryForTesting() is kept, and the default library is
        // then not loaded.
        if (current().load() == nullptr) {
            current().store(keep(loadCrypto(detail::cryptoLibraryFile())));
        }
    });
    return *current().load();
}

}  // namespace

namespace detail {

QString cryptoLibraryFile() {
#if defined(Q_OS_MACOS)
    // Never a bare name: the bundle's own copy, else the one the build was made with.
    const QString bundled =
        QCoreApplication::instance() != nullptr
            ? QDir::cleanPath(QCoreApplication::applicationDirPath() +
                              QStringLiteral("/../Frameworks/libcrypto.3.dylib"))
            : QString();
    if (!bundled.isEmpty() && QFileInfo(bundled).isFile()) {
        return bundled;
    }
#if defined(PKG_PLATFORM_CRYPTO_LIBRARY)
    return QStringLiteral(PKG_PLATFORM_CRYPTO_LIBRARY);
#else
    // Nothing else to look for: Qt's code hashes.
    return bundled;
#endif
#elif OPENSSL_VERSION_MAJOR >= 3
    // With OpenSSL 3 headers this gives "libcrypto.so.3", so the library loaded matches the
    // declarations compiled against.
    return QStringLiteral("libcrypto.so.") + QString::number(OPENSSL_VERSION_MAJOR);
#else
    return QStringLiteral("libcrypto.so.1.1");
#endif
}

// Affects digests created afterwards; existing ones keep their table. An empty result means the
// file was loaded completely, otherwise new digests use Qt's code.
QString useCryptoLibraryForTesting(const QString& file) {
    const Crypto* table = keep(loadCrypto(file));
    current().store(table);
    crypto();
    return table->failure;
}

}  // namespace detail

// After construction exactly one of context and fallback is set, and the other methods choose
// their path by fallback. The context is freed through the table that created it, even if the
// current one has changed since.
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
            // Clearing the pointer keeps the destructor from freeing the context twice and leads
            // to the fallback below.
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
    // The first error sticks: later data is skipped, so a digest with a gap is never returned as a
    // result.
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
    // The length check guards the result's form: 32 bytes, hence 64 hex characters.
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
        // A view of 2.5 GiB goes in as pieces of 1, 1 and 0.5 GiB; an empty view skips the loop.
        const auto n = static_cast<CC_LONG>(qMin<qsizetype>(left, 1 << 30));
        CC_SHA256_Update(&d->context, bytes, n);
        bytes += n;
        left -= n;
    }
}

QByteArray Sha256::hexResult() {
    unsigned char digest[CC_SHA256_DIGEST_LENGTH];
    // Finishes the context in place, so a second call would not give the same digest.
    CC_SHA256_Final(digest, &d->context);
    return QByteArray(reinterpret_cast<const char*>(digest), CC_SHA256_DIGEST_LENGTH).toHex();
}

QString Sha256::errorText() const {
    return QString();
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

QString Sha256::errorText() const {
    return QString();
}

#endif

#if !defined(PKG_PLATFORM_OPENSSL_SHA256)

namespace detail {

// This build does not load libcrypto.
QString cryptoLibraryFile() {
    return QString();
}

QString useCryptoLibraryForTesting(const QString&) {
    // The text is not empty, so a caller sees that the file was not taken into use.
    return QStringLiteral("This build does not load libcrypto");
}

}  // namespace detail

#endif

// Defined here because destroying the unique_ptr needs the complete Private type.
Sha256::~Sha256() = default;

}  // namespace pkg_platform
