#include "startup.h"

#include <QGuiApplication>

#include "my_app.h"
#include "pkg_application_scaffold/models/zm_scaffold_model.h"
#include "pkg_core/vo/zm_build_version.h"
#include "pkg_core_ui/errors/zm_error_hook.h"
#include "pkg_core_ui/interfaces/i_application.h"
#include "pkg_dark_mode/models/zm_dark_mode_model.h"
#include "pkg_locale/models/zm_locale_model.h"
#include "pkg_state_management/common/zm_provider.h"
#include "pkg_state_management/widgets/zm_multi_provider.h"
#include "pkg_themes/models/zm_theme_model.h"
#include "skarvel_build_settings.h"

namespace skarvel {

using pkg_state_management::ZMProvider;

namespace {
pkg_core::ZMBuildVersion ownBuildVersion() {
    return pkg_core::ZMBuildVersion(QString::fromUtf8(build_settings::kPackageName),
                                    QString::fromUtf8(build_settings::kBuildText),
                                    QString::fromUtf8(build_settings::kRevisionText),
                                    QString::fromUtf8(build_settings::kVersionText));
}

template <class T>
ZMProvider<T> made() {
    return ZMProvider<T>([](QObject*) { return std::make_unique<T>(); });
}
}  // namespace

void setApplicationIdentity() {
    QCoreApplication::setOrganizationName(QStringLiteral("Zelmor"));
    QCoreApplication::setOrganizationDomain(QStringLiteral("zelmor.com"));
    QCoreApplication::setApplicationName(QStringLiteral("skarvel"));
    QGuiApplication::setApplicationDisplayName(QStringLiteral("Skarvel"));
}

QWidget* buildApplicationTree(pkg_core_ui::IApplication& application) {
    using pkg_dark_mode::ZMDarkModeModel;
    return new pkg_state_management::ZMMultiProvider(
        {
            ZMProvider<pkg_core::ZMBuildVersion>([](QObject*) { return ownBuildVersion(); }),
            ZMProvider<pkg_core_ui::IApplication>::value(application),
            made<pkg_application_scaffold::ZMScaffoldModel>(),
            made<pkg_locale::ZMLocaleModel>(),
            ZMProvider<ZMDarkModeModel>(
                [](QObject*) { return std::make_unique<ZMDarkModeModel>(); },
                [](ZMDarkModeModel& model) {
                    // Read before the first frame, so a dark window
                    // never flashes light.
                    try {
                        model.load();
                    } catch (...) {
                        pkg_core_ui::ZMErrorHook::report(
                            pkg_core_ui::ZMErrorDetails::fromException(std::current_exception()));
                    }
                }),
            made<pkg_themes::ZMThemeModel>(),
        },
        [](QWidget* context) { return new MyApp(context); });
}

}  // namespace skarvel
