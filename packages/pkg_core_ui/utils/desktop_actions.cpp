/*
 * Keeps one process-wide pointer to the installed actions, which current() looks up anew on each
 * call, and gives the systems' own sources two shared Qt helpers.
 */
#include "pkg_core_ui/utils/desktop_actions.h"

#include <QDesktopServices>
#include <QGuiApplication>
#include <QProcess>
#include <QUrl>

#include <atomic>

#include "pkg_core/logging/zm_logger.h"
#include "pkg_core_ui/utils/desktop_actions_qt.h"

namespace pkg_core_ui {

namespace {
std::atomic<DesktopActions*>& installedActions() {
    // Built on first use, so a call from another file's static initialisation also finds it ready.
    static std::atomic<DesktopActions*> installed{nullptr};
    return installed;
}
}  // namespace

DesktopActions& DesktopActions::current() {
    // Loaded once, so the pointer tested is the one dereferenced even if install() swaps it
    // meanwhile.
    DesktopActions* installed = installedActions().load();
    return installed != nullptr ? *installed : system();
}

void DesktopActions::install(DesktopActions* actions) {
    // Only the pointer is swapped: actions must outlive every reference current() handed out.
    installedActions().store(actions);
}

namespace desktop_qt {

bool openLocalFile(const QString& path) {
    const pkg_core::ZMLogger& logger = pkg_core::ZMLogger::get(QStringLiteral("DesktopActions"));
    // QDesktopServices reaches the desktop through the GUI application's platform; a console
    // mode without a display has none.
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) == nullptr) {
        logger.info(QStringLiteral("open(%1): no GUI application, not opened").arg(path));
        return false;
    }
    logger.info(QStringLiteral("open(%1)").arg(path));
    // fromLocalFile keeps "#" as part of the name: "a#1.txt" does not lose "#1" as a URL fragment.
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

QString startDetached(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.setProgram(program);
    process.setArguments(arguments);
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    process.setStandardInputFile(QProcess::nullDevice());
    // The member overload uses the settings made above, so they must precede it; the started
    // program outlives this local object.
    if (!process.startDetached()) {
        return process.errorString();
    }
    return QString();
}

}  // namespace desktop_qt

}  // namespace pkg_core_ui
