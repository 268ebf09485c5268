/*
 * Keeps one replaceable pointer to the desktop actions in force and holds the Qt code that the
 * system implementations share. A caller goes through current(), which picks the installed set or
 * else this system's; the shared functions do the opening and launching.
 */
#include "pkg_core_ui/utils/desktop_actions.h"

#include <QDesktopServices>
#include <QProcess>
#include <QUrl>

#include <atomic>

#include "pkg_core/logging/zm_logger.h"
#include "pkg_core_ui/utils/desktop_actions_qt.h"

namespace pkg_core_ui {

namespace {
// A function-local static is built on first use, so the pointer is ready even for a caller that
// runs during static initialisation.
std::atomic<DesktopActions*>& installedActions() {
    static std::atomic<DesktopActions*> installed{nullptr};
    return installed;
}
}  // namespace

DesktopActions& DesktopActions::current() {
    // One load serves both the test and the dereference, so an install(nullptr) in between cannot
    // yield a null reference.
    DesktopActions* installed = installedActions().load();
    return installed != nullptr ? *installed : system();
}

void DesktopActions::install(DesktopActions* actions) {
    installedActions().store(actions);
}

namespace desktop_qt {

bool openLocalFile(const QString& path) {
    pkg_core::ZMLogger::get(QStringLiteral("DesktopActions"))
        .info(QStringLiteral("open(%1)").arg(path));
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

QString startDetached(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.setProgram(program);
    process.setArguments(arguments);
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    process.setStandardInputFile(QProcess::nullDevice());
    // The error text belongs to this local process object, so it is taken before the object goes.
    if (!process.startDetached()) {
        return process.errorString();
    }
    return QString();
}

}  // namespace desktop_qt

}  // namespace pkg_core_ui
