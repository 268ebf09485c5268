#pragma once

#include <QString>

// Path operations on file references, given as their path texts. They tolerate a foreign
// separator in the path and resolve ".." segments without touching the file system.
namespace pkg_core::FileExtension {

// The platform's path separator ("/" on macOS).
QString pathSeparator();

// dirPath, the separator and filePath, each doubled separator then collapsed once
// ("x.dmg" onto "/Users/u/Downloads/" gives "/Users/u/Downloads/x.dmg").
QString withParent(const QString& filePath, const QString& dirPath);

// The separator the path itself uses: a backslash or "/" when it holds the one that is
// not the platform's, else the platform's.
QString getPathSeparator(const QString& filePath);

// The last piece of the path split at getPathSeparator().
QString getName(const QString& filePath);

// The absolute path against the current folder, with "." and empty pieces dropped and ".."
// resolved; a ".." above the root stays.
QString resolvedPath(const QString& filePath);

}  // namespace pkg_core::FileExtension
