/*
 * Reads a whole manifest into memory within a type and size bound. readManifestFile() checks the
 * path with stat() and hands over to readSeenRegularManifestFile(), which opens it, judges the
 * opened file again and reads to its end. Failures that the system calls or the checks report
 * leave through fail() as ManifestFileError.
 */
#include "pkg_pubspec/utils/manifest_file.h"

#include <QFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace pkg_pubspec {

namespace {

[[noreturn]] void fail(const QString& reason) {
    throw ManifestFileError(reason.toStdString());
}

QString systemReason(int error) {
    return QString::fromLocal8Bit(std::strerror(error));
}

// Closes the descriptor on the way out, also when fail() throws. Copying is barred because two
// owners would close the same number twice.
class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }

private:
    int fd_;
};

}  // namespace

QByteArray readManifestFile(const QString& path) {
    const QByteArray native = QFile::encodeName(path);
    // The type is known before anything is opened: opening some devices has effects.
    struct stat before {};
    if (::stat(native.constData(), &before) != 0) {
        fail(QStringLiteral("cannot read the manifest: ") + systemReason(errno));
    }
    if (!S_ISREG(before.st_mode)) {
        fail(QStringLiteral("the manifest is not a regular file"));
    }
    return readSeenRegularManifestFile(native);
}

QByteArray readSeenRegularManifestFile(const QByteArray& native) {
    // Without blocking: the path may have been replaced by a FIFO since.
    const Descriptor file(::open(native.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (file.get() < 0) {
        fail(QStringLiteral("cannot read the manifest: ") + systemReason(errno));
    }
    // fstat() describes the file that was really opened, so replacing the path after the caller's
    // check cannot change what is judged here.
    struct stat opened {};
    if (::fstat(file.get(), &opened) != 0) {
        fail(QStringLiteral("cannot read the manifest: ") + systemReason(errno));
    }
    if (!S_ISREG(opened.st_mode)) {
        fail(QStringLiteral("the manifest is not a regular file"));
    }
    if (opened.st_size > kMaxManifestFileBytes) {
        fail(QStringLiteral("the manifest is larger than 1 MiB (%1 bytes)").arg(opened.st_size));
    }

    // The file may still grow while it is read: never more than the limit.
    QByteArray bytes;
    // Only a head start for the buffer; the loop runs to the end of the file, whatever size was
    // reported.
    bytes.reserve(qsizetype(opened.st_size));
    char buffer[8192];
    while (true) {
        const ssize_t n = ::read(file.get(), buffer, sizeof buffer);
        if (n < 0) {
            // A signal came before any byte was read, so trying again loses nothing.
            if (errno == EINTR) {
                continue;
            }
            fail(QStringLiteral("cannot read the manifest: ") + systemReason(errno));
        }
        if (n == 0) {
            break;
        }
        // Tested before appending, so bytes never passes the limit; a file of exactly 1048576
        // bytes is still accepted.
        if (bytes.size() + n > kMaxManifestFileBytes) {
            fail(QStringLiteral("the manifest is larger than 1 MiB"));
        }
        bytes.append(buffer, qsizetype(n));
    }
    return bytes;
}

}  // namespace pkg_pubspec
