/*
 * Keeps four texts as one value and derives the bare number from the version line on request.
 */
#include "pkg_core/vo/zm_build_version.h"

#include <QStringList>

#include <utility>

namespace pkg_core {

ZMBuildVersion::ZMBuildVersion(QString name, QString build, QString revision, QString version)
    : name_(std::move(name)),
      build_(std::move(build)),
      revision_(std::move(revision)),
      version_(std::move(version)) {}

ZMBuildVersion ZMBuildVersion::fallback() {
    return ZMBuildVersion(QStringLiteral("unknown"), QStringLiteral("Build 1970-01-01 - 00:00:00"),
                          QStringLiteral("Revision 0"), QStringLiteral("Version 0.0.0"));
}

QString ZMBuildVersion::versionNumber() const {
    // split() gives at least one part even for an empty text, so constLast() has an element; text
    // without a blank comes back whole.
    return version_.split(QLatin1Char(' ')).constLast();
}

}  // namespace pkg_core
