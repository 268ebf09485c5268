#pragma once

#include <QDir>
#include <QString>

// Path operations on directory references, given as their path texts.
namespace pkg_core::DirectoryExtension {

// The platform's path separator ("/" on macOS).
QString pathSeparator();

// The last piece of the path; a final separator is ignored ("/Applications/Tool.app/"
// gives "Tool.app").
QString getName(const QString& dirPath);

// As FileExtension::resolvedPath.
QString resolvedPath(const QString& dirPath);

// A directory for resolvedPath(dirPath).
QDir resolvedDir(const QString& dirPath);

}  // namespace pkg_core::DirectoryExtension
