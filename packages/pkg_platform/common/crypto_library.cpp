#include "pkg_platform/common/crypto_library.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibrary>

#if defined(PKG_PLATFORM_OPENSSL)
#include <openssl/opensslv.h>
#endif

namespace pkg_platform::detail {

QString cryptoLibraryFile() {
#if !defined(PKG_PLATFORM_OPENSSL)
    // Nothing to load the functions by: the build saw no OpenSSL headers.
    return QString();
#elif defined(Q_OS_MACOS)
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
    return bundled;
#endif
#elif OPENSSL_VERSION_MAJOR >= 3
    return QStringLiteral("libcrypto.so.") + QString::number(OPENSSL_VERSION_MAJOR);
#else
    return QStringLiteral("libcrypto.so.1.1");
#endif
}

CryptoLibrary::CryptoLibrary(const QString& file) : file_(file) {
#if !defined(PKG_PLATFORM_OPENSSL)
    failure_ = QStringLiteral("This build does not load libcrypto");
#else
    if (file.isEmpty()) {
        failure_ = QStringLiteral("No libcrypto to load");
        return;
    }
    // A loaded library stays for the rest of the process: QLibrary does not unload on
    // destruction, and the tables made from it point into it.
    library_ = std::make_unique<QLibrary>(file);
    if (!library_->load()) {
        failure_ = library_->errorString();
        library_.reset();
    }
#endif
}

CryptoLibrary::~CryptoLibrary() = default;

QFunctionPointer CryptoLibrary::resolve(const char* name) const {
    return library_ ? library_->resolve(name) : nullptr;
}

namespace {

const CryptoLibrary* keepLibrary(const QString& file) {
    static std::mutex mutex;
    static auto* libraries = new std::deque<CryptoLibrary>;
    std::lock_guard lock(mutex);
    return &libraries->emplace_back(file);
}

std::atomic<const CryptoLibrary*>& currentLibrary() {
    static std::atomic<const CryptoLibrary*> library{nullptr};
    return library;
}

}  // namespace

const CryptoLibrary& cryptoLibrary() {
    static std::once_flag once;
    std::call_once(once, [] {
        if (currentLibrary().load() == nullptr) {
            currentLibrary().store(keepLibrary(cryptoLibraryFile()));
        }
    });
    return *currentLibrary().load();
}

QString setCryptoLibraryForTesting(const QString& file) {
    const CryptoLibrary* library = keepLibrary(file);
    currentLibrary().store(library);
    // The first load is over now, so it cannot replace the test's choice later.
    cryptoLibrary();
    return library->failure();
}

}  // namespace pkg_platform::detail
