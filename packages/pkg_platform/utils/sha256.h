#pragma once

#include <memory>

#include <QByteArray>
#include <QByteArrayView>

namespace pkg_platform {

// Incremental SHA-256. Downloads are hashed as they stream in, so the digest must keep pace
// with the network: the system's crypto library is used where the build has one (several
// times faster than Qt's portable code), Qt's otherwise.
class Sha256 {
public:
    Sha256();
    ~Sha256();
    Sha256(const Sha256&) = delete;
    Sha256& operator=(const Sha256&) = delete;

    void addData(QByteArrayView data);
    // The digest, lower-case hex. Call once.
    QByteArray hexResult();

private:
    struct Private;
    std::unique_ptr<Private> d;
};

}  // namespace pkg_platform
