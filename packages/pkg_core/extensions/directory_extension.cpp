/*
 * Applies the file path operations to directories by delegating to FileExtension; only getName
 * adds logic of its own.
 */
#include "pkg_core/extensions/directory_extension.h"

#include "pkg_core/extensions/file_extension.h"
#include "pkg_core/extensions/string_extension.h"

namespace pkg_core::DirectoryExtension {

QString pathSeparator() {
    return FileExtension::pathSeparator();
}

QString getName(const QString& dirPath) {
    const QString sep = pathSeparator();
    const QString name = StringExtension::afterLast(dirPath, sep);
    // A final separator leaves an empty last piece, so it is cut off and the search repeated. Just
    // one is removed: "/a//" still gives an empty name.
    if (name.isEmpty() && dirPath.endsWith(sep)) {
        return StringExtension::afterLast(StringExtension::beforeLast(dirPath, sep), sep);
    }
    return name;
}

QString resolvedPath(const QString& dirPath) {
    return FileExtension::resolvedPath(dirPath);
}

QDir resolvedDir(const QString& dirPath) {
    return QDir(resolvedPath(dirPath));
}

}  // namespace pkg_core::DirectoryExtension
