#pragma once

#include <QByteArray>
#include <QString>

namespace pkg_core {

// Whether a symbolic link under the name counts as the file it leads to.
enum class Links { follow, refuse };

// A file a user or another run may have put anything in its place, read without surprises:
// its type is known before it is opened (opening some devices has effects), it is opened
// without blocking (a FIFO put in its place meanwhile) and checked again, and never more
// than maxBytes is read. Empty on success, else why not ("it is a FIFO, not a regular
// file", "it is larger than 1 MiB", the system's reason).
QString readRegularFile(const QString& path, qint64 maxBytes, QByteArray* bytes,
                        Links links = Links::follow);

}  // namespace pkg_core
