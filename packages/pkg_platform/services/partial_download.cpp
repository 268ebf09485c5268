#include "pkg_platform/services/partial_download.h"

#include <cerrno>
#include <cstring>
#include <vector>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "pkg_core/utils/repository_address.h"
#include "pkg_platform/utils/sha256.h"

namespace pkg_platform {

namespace {

// The text of every lock file this program makes.
constexpr char kLockMarker[] = "skarvel-partial-lock 1\n";
constexpr qsizetype kHashPiece = 1 << 20;

QByteArray encoded(const QString& path) {
    return QFile::encodeName(path);
}

QString systemError(int err) {
    return QString::fromLocal8Bit(std::strerror(err));
}

bool lstatPath(const QString& path, struct stat* st) {
    return ::lstat(encoded(path).constData(), st) == 0;
}

bool sameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// path's file when it is a regular one, opened without following a link and without waiting
// for a FIFO's other end or a device; -1 otherwise, with errno, and notRegular set when the
// name is taken by something else (a link, FIFO, device, socket or folder).
int openRegular(const QString& path, int flags, bool* notRegular) {
    *notRegular = false;
    const int fd = ::open(encoded(path).constData(),
                          flags | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, 0644);
    if (fd < 0) {
        const int error = errno;
        struct stat st {};
        if (error != ENOENT && lstatPath(path, &st) && !S_ISREG(st.st_mode)) {
            *notRegular = true;
        }
        errno = error;
        return -1;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        *notRegular = true;
        errno = EINVAL;
        return -1;
    }
    // A regular file never blocks; the flag only guarded the open.
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}

bool writeAll(int fd, const char* data, qint64 size, qint64 offset) {
    while (size > 0) {
        const ssize_t n = ::pwrite(fd, data, static_cast<size_t>(size), offset);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        if (n == 0) {
            errno = EIO;
            return false;
        }
        data += n;
        size -= n;
        offset += n;
    }
    return true;
}

// At most limit + 1 bytes of the regular file at path (limit + 1 tells that there is more);
// ok false when it is not a readable regular file.
QByteArray readSmall(const QString& path, qint64 limit, bool* ok) {
    *ok = false;
    bool notRegular = false;
    const int fd = openRegular(path, O_RDONLY, &notRegular);
    if (fd < 0) {
        return QByteArray();
    }
    QByteArray text(limit + 1, Qt::Uninitialized);
    qint64 total = 0;
    while (total <= limit) {
        const ssize_t n = ::read(fd, text.data() + total, static_cast<size_t>(limit + 1 - total));
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            ::close(fd);
            return QByteArray();
        }
        if (n == 0) {
            break;
        }
        total += n;
    }
    ::close(fd);
    text.truncate(total);
    *ok = true;
    return text;
}

// A value that may go into a request header as it stands: printable ASCII only.
bool isHeaderSafe(const QByteArray& value) {
    for (const char c : value) {
        if (c < 0x20 || c > 0x7E) {
            return false;
        }
    }
    return true;
}

struct Meta {
    bool valid = false;
    // The marker line of this program; a meta of the older format (address and validator
    // only) is valid without it.
    bool marked = false;
    QString address;
    QByteArray validator;
};

Meta parseMeta(const QByteArray& text) {
    Meta meta;
    if (!text.endsWith('\n')) {
        return meta;
    }
    const QList<QByteArray> lines = text.chopped(1).split('\n');
    qsizetype first = 0;
    if (lines.size() == 3 && lines.at(0) == PartialDownload::kMetaMarker) {
        meta.marked = true;
        first = 1;
    } else if (lines.size() != 2 || lines.at(0) == PartialDownload::kMetaMarker) {
        return meta;
    }
    const QByteArray& address = lines.at(first);
    const QByteArray& validator = lines.at(first + 1);
    if (address.isEmpty() || !isHeaderSafe(validator)) {
        return meta;
    }
    meta.address = QString::fromUtf8(address);
    meta.validator = validator;
    meta.valid = true;
    return meta;
}

// The meta at path, read only when it is a regular file of at most kMaxMetaBytes.
Meta readMeta(const QString& path) {
    bool ok = false;
    const QByteArray text = readSmall(path, PartialDownload::kMaxMetaBytes, &ok);
    if (!ok || text.size() > PartialDownload::kMaxMetaBytes) {
        return Meta();
    }
    return parseMeta(text);
}

// The partial download of target when it is ours, not held by a download and last written
// before limit: its part and meta removed; how many of the two.
int removeStalePair(const QString& target, qint64 limit) {
    const QString meta = PartialDownload::metaPath(target);
    const QString part = PartialDownload::partPath(target);
    struct stat metaStat {};
    if (!lstatPath(meta, &metaStat) || !S_ISREG(metaStat.st_mode) || metaStat.st_mtime >= limit) {
        return 0;
    }
    const Meta content = readMeta(meta);
    if (!content.valid || !content.marked) {
        return 0;
    }
    struct stat partStat {};
    const bool hasPart = lstatPath(part, &partStat);
    if (hasPart && (!S_ISREG(partStat.st_mode) || partStat.st_mtime >= limit)) {
        return 0;
    }
    PartialDownload store(target, QString());
    if (!store.acquire()) {
        return 0;
    }
    // Looked at again under the lock: a download may have written them meanwhile.
    int removed = 0;
    struct stat now {};
    if (hasPart && lstatPath(part, &now) && S_ISREG(now.st_mode) && sameFile(now, partStat) &&
        now.st_mtime < limit && ::unlink(encoded(part).constData()) == 0) {
        ++removed;
    }
    if (lstatPath(meta, &now) && S_ISREG(now.st_mode) && sameFile(now, metaStat) &&
        now.st_mtime < limit && ::unlink(encoded(meta).constData()) == 0) {
        ++removed;
    }
    store.release();
    return removed;
}

// A lock of ours older than limit beside no meta (a download that ended with its process
// before it wrote anything): removed unless a download holds it.
void removeStaleLock(const QString& target, qint64 limit) {
    const QString lock = PartialDownload::lockPath(target);
    struct stat st {};
    if (lstatPath(PartialDownload::metaPath(target), &st)) {
        return;
    }
    if (!lstatPath(lock, &st) || !S_ISREG(st.st_mode) || st.st_mtime >= limit) {
        return;
    }
    bool ok = false;
    const QByteArray text = readSmall(lock, 64, &ok);
    if (!ok || text != kLockMarker) {
        return;
    }
    PartialDownload store(target, QString());
    if (store.acquire()) {
        store.release();
    }
}

}  // namespace

QString PartialDownload::partPath(const QString& targetPath) {
    const QFileInfo target(targetPath);
    return target.dir().filePath(u'.' + target.fileName() + QStringLiteral(".part"));
}

QString PartialDownload::metaPath(const QString& targetPath) {
    return partPath(targetPath) + QStringLiteral(".meta");
}

QString PartialDownload::lockPath(const QString& targetPath) {
    return partPath(targetPath) + QStringLiteral(".lock");
}

PartialDownload::PartialDownload(QString targetPath, QString address)
    : targetPath_(std::move(targetPath)),
      address_(std::move(address)),
      partPath_(partPath(targetPath_)),
      metaPath_(metaPath(targetPath_)),
      lockPath_(lockPath(targetPath_)) {}

PartialDownload::~PartialDownload() {
    release();
}

bool PartialDownload::fail(FailureKind kind, const QString& text) {
    failureKind_ = kind;
    errorText_ = text;
    return false;
}

bool PartialDownload::acquire() {
    if (lockFd_ >= 0) {
        return true;
    }
    // A download that ends removes the lock file; one that opened it just before finds the
    // name leading elsewhere once it holds the lock, and tries again.
    for (int attempt = 0; attempt < 3; ++attempt) {
        bool notRegular = false;
        const int fd = openRegular(lockPath_, O_RDWR | O_CREAT, &notRegular);
        if (fd < 0) {
            return fail(
                FailureKind::writeFailure,
                notRegular
                    ? QStringLiteral("Cannot create %1: the name is taken by "
                                     "something that is not a regular file")
                          .arg(lockPath_)
                    : QStringLiteral("Cannot create %1: %2").arg(lockPath_, systemError(errno)));
        }
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            const int error = errno;
            if (error == EWOULDBLOCK || error == EINTR) {
                ::close(fd);
                return fail(FailureKind::alreadyRunning,
                            QStringLiteral("%1 is already being downloaded").arg(targetPath_));
            }
            if (error != ENOTSUP && error != EOPNOTSUPP && error != ENOLCK) {
                ::close(fd);
                return fail(
                    FailureKind::writeFailure,
                    QStringLiteral("Cannot lock %1: %2").arg(lockPath_, systemError(error)));
            }
            // A file system without locks (some network shares): one writer cannot be made
            // sure of there, and the download goes ahead as it always did.
        }
        struct stat held {};
        struct stat named {};
        if (::fstat(fd, &held) == 0 && lstatPath(lockPath_, &named) && sameFile(held, named)) {
            // Ours when empty (made just now, or by a download that ended before it wrote
            // this) or holding our text; a file of someone else's is neither taken nor removed.
            char text[sizeof kLockMarker] = {};
            const ssize_t n = ::pread(fd, text, sizeof text, 0);
            const qsizetype length = static_cast<qsizetype>(sizeof kLockMarker) - 1;
            if (n != 0 && !(n == length && std::memcmp(text, kLockMarker, length) == 0)) {
                ::close(fd);
                return fail(FailureKind::writeFailure,
                            QStringLiteral("Cannot create %1: the name is taken by a file of "
                                           "another program")
                                .arg(lockPath_));
            }
            if (n == 0) {
                // Only names the lock's purpose; the lock itself is the flock.
                writeAll(fd, kLockMarker, length, 0);
            }
            lockFd_ = fd;
            return true;
        }
        ::close(fd);
    }
    return fail(FailureKind::alreadyRunning,
                QStringLiteral("%1 is already being downloaded").arg(targetPath_));
}

bool PartialDownload::load(const std::function<bool()>& cancelled) {
    if (!isLocked()) {
        return fail(FailureKind::writeFailure,
                    QStringLiteral("%1 is not locked for the download").arg(partPath_));
    }
    const Meta meta = readMeta(metaPath_);
    metaRead_ = meta.valid;
    bool notRegular = false;
    partFd_ = openRegular(partPath_, O_RDWR, &notRegular);
    if (partFd_ < 0) {
        if (notRegular) {
            return fail(FailureKind::writeFailure,
                        QStringLiteral("Cannot write %1: the name is taken by something that "
                                       "is not a regular file")
                            .arg(partPath_));
        }
        if (errno != ENOENT) {
            return fail(FailureKind::writeFailure,
                        QStringLiteral("Cannot write %1: %2").arg(partPath_, systemError(errno)));
        }
        return true;
    }
    resetHash();
    if (!meta.valid || meta.validator.isEmpty() ||
        pkg_core::addressWithoutCredentials(meta.address) != address_) {
        // Not continued: emptied when the answer's first byte arrives.
        return true;
    }
    std::vector<char> buffer(kHashPiece);
    qint64 total = 0;
    for (;;) {
        if (cancelled && cancelled()) {
            resetHash();
            return fail(FailureKind::cancelled, QStringLiteral("Cancelled"));
        }
        const ssize_t n = ::pread(partFd_, buffer.data(), buffer.size(), total);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            const int error = errno;
            resetHash();
            return fail(FailureKind::writeFailure,
                        QStringLiteral("Cannot read %1: %2").arg(partPath_, systemError(error)));
        }
        if (n == 0) {
            break;
        }
        hash_->addData(QByteArrayView(buffer.data(), static_cast<qsizetype>(n)));
        total += n;
    }
    held_ = total;
    offset_ = total;
    heldValidator_ = total > 0 ? meta.validator : QByteArray();
    return true;
}

bool PartialDownload::writeMeta(const QByteArray& validator) {
    validator_ = isHeaderSafe(validator) ? validator : QByteArray();
    metaWritten_ = false;
    const QByteArray address = address_.toUtf8();
    if (address.contains('\n') || address.contains('\r')) {
        return false;
    }
    // A meta name taken by something else is passed over: the part is then not continued.
    bool notRegular = false;
    const int fd = openRegular(metaPath_, O_WRONLY | O_CREAT, &notRegular);
    if (fd < 0) {
        return false;
    }
    const QByteArray text = QByteArray(kMetaMarker) + '\n' + address + '\n' + validator_ + '\n';
    metaWritten_ = ::ftruncate(fd, 0) == 0 && writeAll(fd, text.constData(), text.size(), 0);
    ::close(fd);
    return metaWritten_;
}

bool PartialDownload::openPartForWriting() {
    bool notRegular = false;
    partFd_ = openRegular(partPath_, O_RDWR | O_CREAT, &notRegular);
    if (partFd_ >= 0) {
        return true;
    }
    return fail(FailureKind::writeFailure,
                notRegular
                    ? QStringLiteral("Cannot write %1: the name is taken by something that "
                                     "is not a regular file")
                          .arg(partPath_)
                    : QStringLiteral("Cannot create %1: %2").arg(partPath_, systemError(errno)));
}

bool PartialDownload::startOver(const QByteArray& validator) {
    if (!isLocked()) {
        return fail(FailureKind::writeFailure,
                    QStringLiteral("%1 is not locked for the download").arg(partPath_));
    }
    writeMeta(validator);
    if (partFd_ < 0 && !openPartForWriting()) {
        return false;
    }
    if (::ftruncate(partFd_, 0) != 0) {
        return fail(FailureKind::writeFailure,
                    QStringLiteral("Cannot write %1: %2").arg(partPath_, systemError(errno)));
    }
    held_ = 0;
    heldValidator_.clear();
    offset_ = 0;
    writebackFrom_ = 0;
    resetHash();
    started_ = true;
    return true;
}

bool PartialDownload::continueHeld(const QByteArray& validator) {
    if (!isLocked() || partFd_ < 0 || held_ <= 0) {
        return fail(FailureKind::writeFailure,
                    QStringLiteral("Cannot write %1: nothing is held to continue").arg(partPath_));
    }
    writeMeta(validator.isEmpty() ? heldValidator_ : validator);
    // The continuation follows exactly the bytes that were hashed.
    if (::ftruncate(partFd_, held_) != 0) {
        return fail(FailureKind::writeFailure,
                    QStringLiteral("Cannot write %1: %2").arg(partPath_, systemError(errno)));
    }
    offset_ = held_;
    writebackFrom_ = held_;
    started_ = true;
    return true;
}

bool PartialDownload::write(const char* data, qint64 size) {
    if (!started_ || partFd_ < 0 || !hash_) {
        return fail(FailureKind::writeFailure,
                    QStringLiteral("Cannot write %1: the answer was not started").arg(partPath_));
    }
    if (!writeAll(partFd_, data, size, offset_)) {
        return fail(FailureKind::writeFailure,
                    QStringLiteral("Cannot write %1: %2").arg(partPath_, systemError(errno)));
    }
    hash_->addData(QByteArrayView(data, static_cast<qsizetype>(size)));
    offset_ += size;
    if (offset_ - writebackFrom_ >= kWritebackChunk) {
#ifdef Q_OS_LINUX
        // Only a hint: the fsync before the commit still checks that everything was written.
        ::sync_file_range(partFd_, writebackFrom_, offset_ - writebackFrom_, SYNC_FILE_RANGE_WRITE);
#endif
        writebackFrom_ = offset_;
    }
    return true;
}

QString PartialDownload::digest() {
    if (!hash_) {
        resetHash();
    }
    const QString hex = QString::fromLatin1(hash_->hexResult());
    if (hex.isEmpty()) {
        fail(FailureKind::libraryMissing,
             QStringLiteral("Cannot check %1: %2")
                 .arg(QFileInfo(targetPath_).fileName(), hash_->errorText()));
    }
    // A digest is taken once; anything written later starts a new one.
    hash_.reset();
    return hex;
}

bool PartialDownload::commit() {
    if (!isLocked() || partFd_ < 0) {
        return fail(FailureKind::writeFailure,
                    QStringLiteral("Cannot replace %1: nothing was written").arg(targetPath_));
    }
    if (::fsync(partFd_) != 0) {
        return fail(FailureKind::writeFailure,
                    QStringLiteral("Cannot write %1: %2").arg(partPath_, systemError(errno)));
    }
    struct stat ours {};
    ::fstat(partFd_, &ours);
    const int closed = ::close(partFd_);
    const int closeError = errno;
    partFd_ = -1;
    started_ = false;
    if (closed != 0) {
        return fail(FailureKind::writeFailure,
                    QStringLiteral("Cannot write %1: %2").arg(partPath_, systemError(closeError)));
    }
    // Only the file written here goes over the target, never one put in its place.
    struct stat named {};
    if (!lstatPath(partPath_, &named) || !sameFile(ours, named)) {
        return fail(FailureKind::writeFailure,
                    QStringLiteral("Cannot replace %1: %2 was replaced while it was written")
                        .arg(targetPath_, partPath_));
    }
    if (::rename(encoded(partPath_).constData(), encoded(targetPath_).constData()) != 0) {
        return fail(FailureKind::writeFailure,
                    QStringLiteral("Cannot replace %1: %2").arg(targetPath_, systemError(errno)));
    }
    removeMeta();
    held_ = 0;
    heldValidator_.clear();
    return true;
}

void PartialDownload::keep() {
    if (partFd_ >= 0) {
        ::close(partFd_);
        partFd_ = -1;
    }
    started_ = false;
}

void PartialDownload::discard() {
    if (!isLocked()) {
        keep();
        return;
    }
    if (partFd_ >= 0) {
        struct stat ours {};
        struct stat named {};
        if (::fstat(partFd_, &ours) == 0 && lstatPath(partPath_, &named) && sameFile(ours, named)) {
            ::unlink(encoded(partPath_).constData());
        }
        ::close(partFd_);
        partFd_ = -1;
    }
    removeMeta();
    held_ = 0;
    heldValidator_.clear();
    validator_.clear();
    metaRead_ = false;
    metaWritten_ = false;
    started_ = false;
    offset_ = 0;
    writebackFrom_ = 0;
    resetHash();
}

void PartialDownload::release() {
    keep();
    if (lockFd_ < 0) {
        return;
    }
    struct stat held {};
    struct stat named {};
    if (::fstat(lockFd_, &held) == 0 && lstatPath(lockPath_, &named) && sameFile(held, named)) {
        ::unlink(encoded(lockPath_).constData());
    }
    ::close(lockFd_);
    lockFd_ = -1;
}

void PartialDownload::removeMeta() {
    struct stat st {};
    if ((metaWritten_ || metaRead_) && lstatPath(metaPath_, &st) && S_ISREG(st.st_mode)) {
        ::unlink(encoded(metaPath_).constData());
    }
    metaWritten_ = false;
    metaRead_ = false;
}

void PartialDownload::resetHash() {
    hash_ = std::make_unique<Sha256>();
}

int PartialDownload::removeStale(const QString& folder, int maxAgeDays) {
    const QDir dir(folder);
    const qint64 limit = QDateTime::currentSecsSinceEpoch() - qint64(maxAgeDays) * 24 * 60 * 60;
    const QString metaSuffix = QStringLiteral(".part.meta");
    const QString lockSuffix = QStringLiteral(".part.lock");
    int removed = 0;
    // Every name, matched here case-sensitively (QDir's name filters are not).
    const QStringList names =
        dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString& name : names) {
        const bool isMeta = name.endsWith(metaSuffix);
        const bool isLock = name.endsWith(lockSuffix);
        if (!name.startsWith(u'.') || (!isMeta && !isLock)) {
            continue;
        }
        const qsizetype length = name.size() - 1 - (isMeta ? metaSuffix : lockSuffix).size();
        if (length <= 0) {
            continue;
        }
        const QString target = dir.filePath(name.mid(1, length));
        if (isMeta) {
            removed += removeStalePair(target, limit);
        } else {
            removeStaleLock(target, limit);
        }
    }
    return removed;
}

}  // namespace pkg_platform
