/*
 * Reads a whole file into memory after checking type and size by name and then the type again on
 * the open descriptor, since the name may lead to another file by then. The helpers turn errno
 * values, file modes and the size limit into the text that is returned as the reason. A failure
 * before the read loop leaves the caller's buffer as it was.
 */
#include "pkg_core/utils/regular_file.h"

#include <QFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace pkg_core {

namespace {

QString systemReason(int error) {
    return QString::fromLocal8Bit(std::strerror(error));
}

QString notRegular(mode_t mode) {
    if (S_ISDIR(mode)) {
        return QStringLiteral("it is a folder, not a regular file");
    }
    if (S_ISFIFO(mode)) {
        return QStringLiteral("it is a FIFO, not a regular file");
    }
    if (S_ISCHR(mode) || S_ISBLK(mode)) {
        return QStringLiteral("it is a device, not a regular file");
    }
    if (S_ISLNK(mode)) {
        return QStringLiteral("it is a link, not a regular file");
    }
    if (S_ISSOCK(mode)) {
        return QStringLiteral("it is a socket, not a regular file");
    }
    return QStringLiteral("it is not a regular file");
}

QString tooLarge(qint64 maxBytes) {
    return QStringLiteral("it is larger than %1 MiB").arg(maxBytes / (1024 * 1024));
}

}  // namespace

QString readRegularFile(const QString& path, qint64 maxBytes, QByteArray* bytes, Links links) {
    const QByteArray native = QFile::encodeName(path);
    struct stat seen {};
    const int seenOk = links == Links::follow ? ::stat(native.constData(), &seen)
                                              : ::lstat(native.constData(), &seen);
    if (seenOk != 0) {
        return systemReason(errno);
    }
    if (!S_ISREG(seen.st_mode)) {
        return notRegular(seen.st_mode);
    }
    if (seen.st_size > maxBytes) {
        return tooLarge(maxBytes) + QStringLiteral(" (%1 bytes)").arg(seen.st_size);
    }
    // O_NONBLOCK lets the open of a FIFO without a writer return at once. O_NOFOLLOW makes a link
    // put in place after the lstat() fail with ELOOP.
    const int fd = ::open(native.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC |
                                                  (links == Links::refuse ? O_NOFOLLOW : 0));
    if (fd < 0) {
        return errno == ELOOP ? QStringLiteral("it is a link, not a regular file")
                              : systemReason(errno);
    }
    // Closes the descriptor on every return below. The returned text is built first, so close()
    // cannot change the errno it reports.
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    struct stat opened {};
    if (::fstat(fd, &opened) != 0) {
        return systemReason(errno);
    }
    if (!S_ISREG(opened.st_mode)) {
        return notRegular(opened.st_mode);
    }
    bytes->clear();
    // Only a size hint: the loop reads to the end of the file whatever st_size said.
    bytes->reserve(static_cast<qsizetype>(qMin<qint64>(opened.st_size, maxBytes)));
    char buffer[16384];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0) {
            // A signal arrived before any data was read; the same read is tried again.
            if (errno == EINTR) {
                continue;
            }
            return systemReason(errno);
        }
        if (n == 0) {
            return QString();
        }
        // It may grow while it is read.
        if (bytes->size() + n > maxBytes) {
            // With a limit of 20000, reads of 16384 and 5000 bytes end here, and clearing keeps a
            // cut-off file from passing as a whole one.
            bytes->clear();
            return tooLarge(maxBytes);
        }
        bytes->append(buffer, static_cast<qsizetype>(n));
    }
}

}  // namespace pkg_core
