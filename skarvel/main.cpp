#include "application/application_impl.h"
#include "application/error_report_handler.h"
#include "application/skarvel_application.h"
#include "application/startup.h"
#include "application/window_geometry.h"
#include "pkg_widgets/common/zm_theme_bridge.h"
#include "pkg_widgets/widgets/zm_custom_scroll_behavior.h"
#include "startup_probe.h"

int main(int argc, char** argv) {
    skarvel::SkarvelApplication app(argc, argv);
    skarvel::setApplicationIdentity();
    skarvel::ErrorReportHandler::install();
    pkg_widgets::installThemeBridge();
    pkg_widgets::ZMCustomScrollBehavior::install(&app);

    static skarvel::ApplicationImpl application;
    const skarvel::RestoredGeometry geometry = skarvel::RestoredGeometry::read(application);

    QWidget* window = skarvel::buildApplicationTree(application);
    window->setAttribute(Qt::WA_DeleteOnClose);
    skarvel::StartupProbe::installIfRequested(window);
    skarvel::showRestored(window, geometry);
    return app.exec();
}
