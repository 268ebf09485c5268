#pragma once

#include <memory>

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include "pkg_platform/common/crypto_library.h"

namespace pkg_platform {

// Incremental SHA-256. Downloads are hashed as they stream in, so the digest must keep pace
// with the network: the system's crypto library is used where the build has one (several
// times faster than Qt's portable code), Qt's otherwise, and Qt's too when that library
// cannot be loaded or will not start a digest.
class Sha256 {
public:
    Sha256();
    ~Sha256();
    Sha256(const Sha256&) = delete;
    Sha256& operator=(const Sha256&) = delete;

    void addData(QByteArrayView data);
    // The digest, lower-case hex; empty when the crypto library failed on the way (a digest
    // it could not take checks nothing). Call once.
    QByteArray hexResult();
    // Why hexResult() is empty; empty otherwise.
    QString errorText() const;

private:
    struct Private;
    std::unique_ptr<Private> d;
};

// Whether text is a SHA-256 digest in hex: 64 digits, either case.
bool isHexSha256(QStringView text);

namespace detail {
// Whether digests are taken with libcrypto where it can be loaded: builds with OpenSSL's
// headers, but not macOS, whose CommonCrypto hashes as fast.
bool hashesWithCryptoLibrary();
// Tests: hashes with the library at file from now on (Qt's code while it cannot serve), as
// setCryptoLibraryForTesting does for every user of libcrypto; why it cannot serve the
// digest, or empty.
QString useCryptoLibraryForTesting(const QString& file);
}  // namespace detail

}  // namespace pkg_platform
