#include "startup.h"

#include <QFile>
#include <QGuiApplication>
#include <QIcon>

#include "models/frequently_used_model.h"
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
#include "pkg_widgets/common/zm_license_registry.h"
#include "pkg_widgets/widgets/zm_about.h"
#include "skarvel_build_settings.h"
#include "vo/feedback_data.h"

namespace skarvel {

using pkg_state_management::ZMProvider;

namespace {
// The arguments go in as package, build, revision, version; all are text, so the compiler would
// not notice two of them swapped.
pkg_core::ZMBuildVersion ownBuildVersion() {
    return pkg_core::ZMBuildVersion(QString::fromUtf8(build_settings::kPackageName),
                                    QString::fromUtf8(build_settings::kBuildText),
                                    QString::fromUtf8(build_settings::kRevisionText),
                                    QString::fromUtf8(build_settings::kVersionText));
}

// A provider whose model needs nothing but its default constructor. The factory ignores the object
// it is given and hands the new model over as a unique_ptr, so ownership passes to whoever calls
// the factory. Models that need arguments or a step after creation spell out their ZMProvider in
// the list instead.
template <class T>
ZMProvider<T> made() {
    return ZMProvider<T>([](QObject*) { return std::make_unique<T>(); });
}
}  // namespace

void setSettingsIdentity() {
    // These three names decide where stored settings are looked up; changing one makes the
    // settings saved under the old names invisible to the program.
    QCoreApplication::setOrganizationName(QStringLiteral("Zelmor"));
    QCoreApplication::setOrganizationDomain(QStringLiteral("zelmor.com"));
    QCoreApplication::setApplicationName(QStringLiteral("skarvel"));
}

void setApplicationIdentity() {
    // Shared with the console modes, so that both read the same stored settings.
    setSettingsIdentity();
    // No display name: X11 would append it to every window title ("Skarvel — 3 updates —
    // Skarvel"). The desktop entry (the bundle's Info.plist on macOS) names the program.
    QGuiApplication::setDesktopFileName(QStringLiteral("skarvel"));
    // The same mark as the bundle's icon; the SVG icon engine renders it at every size.
    QGuiApplication::setWindowIcon(QIcon(QStringLiteral(":/skarvel/skarvel.svg")));
}

// Each call hands the registry the whole set again, so one call per run is enough.
void initLicense() {
    using pkg_widgets::ZMLicenseRegistry;
    // Year and name go into one arg() call, which fills %1 and both places of %2 in a single pass;
    // a percent sign inside the legal name is therefore not taken for a placeholder.
    const QString legalName = QString::fromUtf8(build_settings::kOrganisationLegalName);
    const QString year = pkg_widgets::ZMAbout::buildYear(ownBuildVersion());
    ZMLicenseRegistry::addLicense(
        {{QStringLiteral("Skarvel")},
         QStringLiteral("Copyright \u00A9 %1 %2. All rights reserved.\n\n"
                        "Skarvel is proprietary software of %2 for the use of its staff. "
                        "It may not be copied or given to others without written permission.")
             .arg(year, legalName)});
    ZMLicenseRegistry::addLicense(
        {{QStringLiteral("Qt 6")},
         QStringLiteral("Copyright \u00A9 The Qt Company Ltd. and other contributors.\n\n"
                        "Used under the GNU Lesser General Public License version 3 "
                        "(LGPL-3.0-only), linked dynamically. The licence text is at "
                        "https://www.gnu.org/licenses/lgpl-3.0.html and the sources at "
                        "https://download.qt.io.")});
    ZMLicenseRegistry::addLicense(
        {{QStringLiteral("libfyaml")},
         QStringLiteral("Copyright \u00A9 Pantelis Antoniou.\n\nMIT License: permission is "
                        "granted, free of charge, to deal in the software without restriction, "
                        "provided the copyright notice and this permission notice are included. "
                        "THE SOFTWARE IS PROVIDED \"AS IS\", WITHOUT WARRANTY OF ANY KIND.")});
    ZMLicenseRegistry::addLicense(
        {{QStringLiteral("JSON for Modern C++ (nlohmann/json)")},
         QStringLiteral("Copyright \u00A9 2013-2022 Niels Lohmann.\n\nMIT License: "
                        "permission is granted, free of charge, to deal in the software without "
                        "restriction, provided the copyright notice and this permission notice "
                        "are included. THE SOFTWARE IS PROVIDED \"AS IS\", WITHOUT WARRANTY OF "
                        "ANY KIND.")});
    ZMLicenseRegistry::addLicense(
        {{QStringLiteral("libcurl")},
         QStringLiteral("Copyright \u00A9 Daniel Stenberg and many contributors.\n\ncurl "
                        "license (MIT/X derivative): permission to use, copy, modify and "
                        "distribute this software for any purpose with or without fee is "
                        "granted, provided the copyright notice and this permission notice "
                        "appear in all copies.")});
    // The icon set's own licence file travels with its icons.
    QFile lucide(QStringLiteral(":/pkg_icons/lucide/LICENSE"));
    // If the resource cannot be opened, only this entry is left out; the ones added above stay.
    if (lucide.open(QIODevice::ReadOnly)) {
        ZMLicenseRegistry::addLicense(
            {{QStringLiteral("Lucide icons")}, QString::fromUtf8(lucide.readAll()).trimmed()});
    }
}

// The application object is passed on by reference through value(), not made by a factory, so it
// must outlive the returned tree. The caller receives the widget as a plain pointer. The builder
// at the end copies applicationsRoot, since the parameter is only a reference to the caller's
// string and the copy stays valid whenever the builder runs.
QWidget* buildApplicationTree(pkg_core_ui::IApplication& application,
                              const QString& applicationsRoot) {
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
                        // An exception of any type ends here: it is reported through the error
                        // hook, and start-up goes on with the model as load() left it. The catch
                        // has to be inside this callback, so that a setting that cannot be read
                        // does not stop the rest of the tree from being built.
                        pkg_core_ui::ZMErrorHook::report(
                            pkg_core_ui::ZMErrorDetails::fromException(std::current_exception()));
                    }
                }),
            made<pkg_themes::ZMThemeModel>(),
            made<FrequentlyUsedModel>(),
            ZMProvider<FeedbackData>([](QObject*) { return FeedbackData::fromBuildSettings(); }),
        },
        [applicationsRoot](QWidget* context) { return new MyApp(context, applicationsRoot); });
}

}  // namespace skarvel
