#pragma once

#include <functional>
#include <memory>

#include <QByteArray>
#include <QString>

#include "pkg_platform/vo/failure_kind.h"

namespace pkg_platform {

class Sha256;

// The hidden partial file of one download and what belongs to it, beside the target
// <folder>/<name>:
//
//   .<name>.part        the bytes received so far
//   .<name>.part.meta   three lines: the marker "skarvel-partial 1", the address (without
//                       credentials) and the validator (ETag or Last-Modified, possibly empty)
//   .<name>.part.lock   locked (flock) by the one download that writes the part, in whichever
//                       process; the kernel lets go of it when that process ends, however
//
// Only regular files are used, opened without following a link and without waiting (a FIFO
// or device named like one of them never blocks; it is not ours, so it is never written,
// followed or deleted). Nothing here touches the part without holding the lock.
//
// One object serves one download, on one thread at a time: acquire() and load() before the
// transfer (they block: a pool thread), then startOver() or continueHeld(), write(), and at
// the end commit(), keep() or discard(). The lock is let go by release() or the destructor.
// Failures leave a kind and a text behind (failureKind(), errorText()).
class PartialDownload {
public:
    // The first line of every meta this program writes; the clean-up removes nothing else.
    static constexpr const char* kMetaMarker = "skarvel-partial 1";
    // A meta longer than this is not ours.
    static constexpr qint64 kMaxMetaBytes = 4096;
    // How much of a download may wait in the page cache before it is handed to the disk.
    static constexpr qint64 kWritebackChunk = 8 * 1024 * 1024;

    static QString partPath(const QString& targetPath);
    static QString metaPath(const QString& targetPath);
    static QString lockPath(const QString& targetPath);

    // address: the download's address as it may be stored (pkg_core::addressWithoutCredentials).
    PartialDownload(QString targetPath, QString address);
    // Closes the part (kept as it is) and lets go of the lock.
    ~PartialDownload();
    PartialDownload(const PartialDownload&) = delete;
    PartialDownload& operator=(const PartialDownload&) = delete;

    QString targetPath() const { return targetPath_; }

    // Takes the lock without waiting: alreadyRunning when another download holds it,
    // writeFailure when the lock file cannot be made or its name is taken by something that
    // is not a regular file.
    bool acquire();
    bool isLocked() const { return lockFd_ >= 0; }

    // Reads the meta and opens the part. When the meta names this address and a validator,
    // the part's bytes are hashed here (the continuation's checksum covers them) and
    // heldSize() tells how many a continuation follows. A meta that is not a regular file, is
    // empty, too long or not readable is passed over; a part that is not a regular file fails
    // (writeFailure). cancelled is asked between pieces of the hash; true ends the load
    // (failureKind() cancelled).
    bool load(const std::function<bool()>& cancelled = {});
    // Bytes held that a continuation may follow (0: none), and the validator that guards it.
    qint64 heldSize() const { return held_; }
    QByteArray heldValidator() const { return heldValidator_; }

    // The first byte of an answer is about to be written: the whole file from the start (the
    // part emptied or made), or the continuation after the held bytes. Each writes the meta
    // first (with this answer's validator; a continuation without one keeps the held one), so
    // that a part on the disk is always recognisable as ours.
    bool startOver(const QByteArray& validator);
    bool continueHeld(const QByteArray& validator);
    bool isStarted() const { return started_; }
    // Writes and hashes one piece; every kWritebackChunk bytes, hands them to the disk
    // without waiting (a hint, so that the flush before the commit finds little left).
    bool write(const char* data, qint64 size);
    // Bytes in the part: the held ones and those written since.
    qint64 size() const { return offset_; }
    // A cut transfer can be continued later: a validator, and the meta that names it written.
    bool isContinuable() const { return started_ && metaWritten_ && !validator_.isEmpty(); }

    // The lower-case hex SHA-256 of the bytes in the part (the held ones and those written
    // since). Call once; empty, with the reason in errorText(), when the digest could not be
    // taken (libraryMissing).
    QString digest();

    // Hands the part to the disk (flush, fsync), renames it over the target and removes the
    // meta. On failure (writeFailure) the part and the meta stay for the next try.
    bool commit();
    // Closes the part; the part and the meta stay as they are.
    void keep();
    // Removes the part and the meta (only the files this download wrote or read, never a
    // file put in their place) and forgets what was held; the lock is kept, so the download
    // may start over.
    void discard();
    // Lets go of the lock (its file removed). The part is closed first (kept as it is).
    void release();

    FailureKind failureKind() const { return failureKind_; }
    QString errorText() const { return errorText_; }

    // Removes the partial downloads in folder that this program wrote (a regular meta with
    // the marker line, a regular part or none) and that were last written more than
    // maxAgeDays ago, unless a download holds them; and locks of ours left that old. Names
    // are matched exactly (case-sensitively); links, FIFOs and folders are never followed or
    // removed. A meta without the marker (an older program's) is left alone. How many part
    // and meta files were removed.
    static int removeStale(const QString& folder, int maxAgeDays = 7);

private:
    bool fail(FailureKind kind, const QString& text);
    bool writeMeta(const QByteArray& validator);
    bool openPartForWriting();
    void removeMeta();
    void resetHash();

    QString targetPath_;
    QString address_;
    QString partPath_;
    QString metaPath_;
    QString lockPath_;
    int lockFd_ = -1;
    int partFd_ = -1;
    qint64 held_ = 0;
    QByteArray heldValidator_;
    // A meta of ours (or of the older format) was read: the download may remove it.
    bool metaRead_ = false;
    bool metaWritten_ = false;
    QByteArray validator_;
    bool started_ = false;
    qint64 offset_ = 0;
    qint64 writebackFrom_ = 0;
    std::unique_ptr<Sha256> hash_;
    FailureKind failureKind_ = FailureKind::none;
    QString errorText_;
};

}  // namespace pkg_platform
