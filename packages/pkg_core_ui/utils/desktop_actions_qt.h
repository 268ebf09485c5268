#pragma once

#include <QString>
#include <QStringList>

// What the systems' desktop actions do alike, through Qt. Only for their source files.
namespace pkg_core_ui::desktop_qt {

// Opens the file at path with the desktop's handler for it; logs the request.
bool openLocalFile(const QString& path);

// QProcess::startDetached with the standard streams on the null device; the reason when it
// did not start, else empty.
QString startDetached(const QString& program, const QStringList& arguments);

}  // namespace pkg_core_ui::desktop_qt
