#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <stdexcept>

namespace pkg_pubspec {

// A manifest file that is not read: what it is, or why it cannot be read.
class ManifestFileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Manifests are a few kilobytes; anything near this is not one.
inline constexpr std::int64_t kMaxManifestFileBytes = std::int64_t(1) << 20;

// The bytes of the manifest file at path. Only a regular file (or a link to one) of at most
// kMaxManifestFileBytes is read; the size is checked before reading, and opening never waits
// for a writer (a FIFO put in the file's place is refused, not read). Throws
// ManifestFileError with the reason.
QByteArray readManifestFile(const QString& path);

// The same for a file the caller has just stat()ed and seen to be regular (a scan that
// lists thousands of them), at its path in the file system's encoding: the type is checked
// again on the opened file only.
QByteArray readSeenRegularManifestFile(const QByteArray& nativePath);

}  // namespace pkg_pubspec
