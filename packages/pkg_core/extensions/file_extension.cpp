/*
 * Joins, splits and normalises paths purely as text. getName splits at the separator that
 * getPathSeparator detects, while withParent and resolvedPath work with the platform's own
 * separator.
 */
#include "pkg_core/extensions/file_extension.h"

#include "pkg_core/extensions/string_extension.h"

#include <QDir>
#include <QStringList>

#include <vector>

namespace pkg_core::FileExtension {

QString pathSeparator() {
    return QString(QDir::separator());
}

QString withParent(const QString& filePath, const QString& dirPath) {
    const QString sep = pathSeparator();
    QString joined = dirPath + sep + filePath;
    // One left-to-right pass: three separators in a row become two.
    return joined.replace(sep + sep, sep);
}

QString getPathSeparator(const QString& filePath) {
    const QString sep = pathSeparator();
    const QString backslash = QStringLiteral("\\");
    const QString slash = QStringLiteral("/");
    // The backslash is tested first, so where "/" is native "a\b/c" is split at the backslash and
    // getName returns "b/c".
    if (filePath.contains(backslash) && sep != backslash) {
        return backslash;
    }
    if (filePath.contains(slash) && sep != slash) {
        return slash;
    }
    return sep;
}

// Splitting yields at least one piece even for an empty text, so constLast() has an element to
// return.
QString getName(const QString& filePath) {
    return filePath.split(getPathSeparator(filePath)).constLast();
}

// Because no link is looked up, "link/../x" becomes "x" in the current folder even when "link"
// points elsewhere.
QString resolvedPath(const QString& filePath) {
    const QString sep = pathSeparator();
    QString absolute = filePath;
    if (!QDir::isAbsolutePath(filePath)) {
        const QString current = QDir::currentPath();
        absolute = current.endsWith(sep) ? current + filePath : current + sep + filePath;
    }
    // A ".." that would climb above the root is kept as a marker of its own, so that a
    // folder literally named ",," or ".." elsewhere is never confused with it.
    struct Piece {
        QString name;
        bool aboveRoot = false;
    };
    // Used as a stack: a name is pushed and a later ".." pops it, so "/Users/u/./x/../y" ends as
    // "/Users/u/y".
    std::vector<Piece> pieces;
    for (const QString& piece : absolute.split(sep)) {
        if (piece.isEmpty() || piece == QLatin1String(".")) {
            continue;
        }
        if (piece == QLatin1String("..")) {
            if (pieces.empty()) {
                pieces.push_back({piece, true});
            } else {
                pieces.pop_back();
            }
            continue;
        }
        pieces.push_back({piece, false});
    }
    QStringList names;
    names.reserve(static_cast<qsizetype>(pieces.size()));
    for (const Piece& piece : pieces) {
        names.append(piece.name);
    }
    // With no pieces left the result is the separator alone, the root.
    return sep + names.join(sep);
}

}  // namespace pkg_core::FileExtension
