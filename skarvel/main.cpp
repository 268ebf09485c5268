#include <QCoreApplication>
#include <QGuiApplication>
#include <QStringList>

#include <cstdio>
#include <memory>

#include "application/application_impl.h"
#include "application/command_line.h"
#include "application/error_report_handler.h"
#include "application/skarvel_application.h"
#include "application/startup.h"
#include "application/window_geometry.h"
#include "pkg_core/logging/zm_log_ring.h"
#include "pkg_widgets/common/zm_theme_bridge.h"
#include "pkg_widgets/widgets/zm_custom_scroll_behavior.h"
#include "startup_probe.h"

int main(int argc, char** argv) {
    // Read before any application object: console modes and unusable lines need no display.
    QStringList arguments;
    for (int i = 0; i < argc; ++i) {
        arguments << QString::fromLocal8Bit(argv[i]);
    }
    const skarvel::CommandLine early = skarvel::CommandLine::parseBeforeToolkit(arguments);
    if (!early.wantsWindow()) {
        // Opening a downloaded installer goes through the desktop, which needs a GUI
        // application; everything else, and --open without a display, runs without one.
        const std::unique_ptr<QCoreApplication> console =
            early.wantsDesktop() ? std::make_unique<QGuiApplication>(argc, argv)
                                 : std::make_unique<QCoreApplication>(argc, argv);
        // --check-updates and the downloads read the versions skipped in the window.
        skarvel::setSettingsIdentity();
        return skarvel::runConsole(early, stdout, stderr);
    }

    // From the first line on: the diagnostics of a feedback carry the run's log.
    pkg_core::ZMLogRing::captureQtMessages();
    skarvel::SkarvelApplication app(argc, argv);
    // The toolkit has taken its own options out of the arguments by now.
    const skarvel::CommandLine commandLine = skarvel::CommandLine::parse(app.arguments());
    if (!commandLine.error.isEmpty()) {
        return skarvel::runConsole(commandLine, stdout, stderr);
    }
    skarvel::setApplicationIdentity();
    skarvel::ErrorReportHandler::install();
    skarvel::initLicense();
    pkg_widgets::installThemeBridge();
    pkg_widgets::ZMCustomScrollBehavior::install(&app);

    static skarvel::ApplicationImpl application;
    const skarvel::RestoredGeometry geometry = skarvel::RestoredGeometry::read(application);

    QWidget* window = skarvel::buildApplicationTree(application, commandLine.applicationsRoot());
    window->setAttribute(Qt::WA_DeleteOnClose);
    // Error reports are mailed only while the window exists.
    skarvel::ErrorReportHandler::setMainWindow(window);
    skarvel::StartupProbe::installIfRequested(window);
    skarvel::showRestored(window, geometry);
    return app.exec();
}
