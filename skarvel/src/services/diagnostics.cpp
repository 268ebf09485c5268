/*
 * Gathers facts about the program, the system and the current run, and turns them into a plain
 * text report. collect() takes the snapshot from the widget's providers, Qt and the configuration,
 * text() lays it out line by line, and attachment() encodes such a text as bytes. text() reads
 * nothing but the Facts it is given, so whatever the report is to show must be collected first.
 * Where a guarded step fails, the reason takes the place of the value and the rest of the report
 * still appears.
 */
#include "services/diagnostics.h"

#include <QGuiApplication>
#include <QLocale>
#include <QScreen>
#include <QSysInfo>
#include <QWidget>

#include "pkg_core/constants/zm_constants.h"
#include "pkg_core/logging/zm_log_ring.h"
#include "pkg_core/utils/repository_address.h"
#include "pkg_dark_mode/models/zm_dark_mode_model.h"
#include "pkg_feedback/widgets/feedback_overlay.h"
#include "pkg_platform/utils/installer_signature.h"
#include "pkg_state_management/common/zm_provider.h"

namespace skarvel::diagnostics {

namespace {

// Turns a failed lookup into null, so callers can treat a provider as optional. The pointer refers
// to the provided object itself; the caller does not own it.
template <typename T>
const T* provided(const QWidget* context) {
    if (context == nullptr) {
        return nullptr;
    }
    try {
        return &pkg_state_management::ZMProvider<T>::of(context);
    } catch (const std::exception&) {
        return nullptr;
    }
}

QString appearance(const QWidget* context) {
    using pkg_dark_mode::ZMThemeMode;
    // Light is what the report says when no model is provided above the context.
    ZMThemeMode mode = ZMThemeMode::light;
    if (const auto* model = provided<pkg_dark_mode::ZMDarkModeModel>(context)) {
        mode = model->themeMode();
    }
    // The system mode alone would not tell what the user sees, so the platform's current setting
    // is added.
    if (mode == ZMThemeMode::system) {
        return pkg_feedback::FeedbackOverlay::platformIsDark() ? QStringLiteral("dark (system)")
                                                               : QStringLiteral("light (system)");
    }
    return pkg_dark_mode::themeModeName(mode);
}

QString signatureChecks() {
    const pkg_platform::InstallerKeys keys = pkg_platform::configuredInstallerKeys();
    // The error is tested before the number of keys: an unusable configuration without keys would
    // otherwise read as if none had been set.
    if (!keys.error.isEmpty()) {
        return QStringLiteral("not usable, nothing is offered: %1").arg(keys.error);
    }
    if (keys.keys.isEmpty()) {
        return QStringLiteral("not checked (no key configured)");
    }
    return keys.keys.size() == 1 ? QStringLiteral("checked with 1 key")
                                 : QStringLiteral("checked with %1 keys").arg(keys.keys.size());
}

QString sizeText(const QSize& size) {
    return QStringLiteral("%1 x %2").arg(size.width()).arg(size.height());
}

}  // namespace

// The steps that may throw have a try block each, so one failure costs its own entry and not those
// after it.
Facts collect(const QWidget* context) {
    Facts facts;
    if (const auto* version = provided<pkg_core::ZMBuildVersion>(context)) {
        facts.version = *version;
    }
    facts.productName = QSysInfo::prettyProductName();
    facts.productVersion = QSysInfo::productVersion();
    facts.kernelType = QSysInfo::kernelType();
    facts.kernelVersion = QSysInfo::kernelVersion();
    facts.cpuArchitecture = QSysInfo::currentCpuArchitecture();
    facts.qtVersion = QString::fromLatin1(qVersion());
    for (const QScreen* screen : QGuiApplication::screens()) {
        // Qt gives the size in device-independent pixels, hence the ratio beside it: 1440 x 900
        // with a ratio of 2 is 2880 x 1800 physical pixels.
        facts.screens.append(Screen{screen->name(), screen->size(), screen->devicePixelRatio()});
    }
    // Without a context the size keeps the value Facts starts with.
    if (context != nullptr) {
        facts.windowSize = context->window()->size();
    }
    facts.locale = QLocale::system().name();
    try {
        facts.appearance = appearance(context);
    } catch (const std::exception& e) {
        facts.appearance = QStringLiteral("not available: %1").arg(QString::fromUtf8(e.what()));
    }
    try {
        // The credentials in the address are for the requests only.
        facts.repository = pkg_core::addressWithoutCredentials(pkg_core::kPubHostedUrl());
    } catch (const std::exception& e) {
        // The feedback goes all the same; the line says why the address is missing.
        facts.repository = QStringLiteral("not usable: %1").arg(QString::fromUtf8(e.what()));
    } catch (...) {
        // Reached by exceptions not derived from std::exception, which the other steps let through
        // to the caller.
        facts.repository = QStringLiteral("not usable: unknown error");
    }
    try {
        facts.installerSignatures = signatureChecks();
    } catch (const std::exception& e) {
        facts.installerSignatures =
            QStringLiteral("not known: %1").arg(QString::fromUtf8(e.what()));
    }
    try {
        // Read last, so anything the steps above add to the ring is included.
        facts.log = pkg_core::ZMLogRing::instance().lines();
    } catch (const std::exception& e) {
        facts.log = {QStringLiteral("not available: %1").arg(QString::fromUtf8(e.what()))};
    }
    return facts;
}

QString text(const Facts& facts) {
    QStringList lines;
    // Where two values are filled in, one arg() call takes both: it replaces them in a single
    // pass, so a percent sign in the first is not taken for a marker.
    lines << QStringLiteral("Program: ") + facts.version.name() << facts.version.version()
          << facts.version.build() << facts.version.revision()
          << QStringLiteral("Operating system: %1 (version %2)")
                 .arg(facts.productName, facts.productVersion)
          << QStringLiteral("Kernel: %1 %2").arg(facts.kernelType, facts.kernelVersion)
          << QStringLiteral("Processor architecture: ") + facts.cpuArchitecture
          << QStringLiteral("Qt: ") + facts.qtVersion;
    for (int i = 0; i < facts.screens.size(); ++i) {
        const Screen& screen = facts.screens.at(i);
        // Chained arg() calls also search the text inserted before them. The screen's name comes
        // from outside and goes in last, so a "%1" in it stays as it is. Numbering starts at 1.
        lines << QStringLiteral("Screen %1: %2, device pixel ratio %3 (%4)")
                     .arg(i + 1)
                     .arg(sizeText(screen.size))
                     .arg(screen.devicePixelRatio)
                     .arg(screen.name);
    }
    // The empty string near the end makes the blank line before the log.
    lines << QStringLiteral("Window: ") + sizeText(facts.windowSize)
          << QStringLiteral("System locale: ") + facts.locale
          << QStringLiteral("Appearance: ") + facts.appearance
          << QStringLiteral("Repository: ") + facts.repository
          << QStringLiteral("Installer signatures: ") + facts.installerSignatures << QString()
          << QStringLiteral("Log of this run (last %1 lines):").arg(facts.log.size());
    lines << facts.log;
    // join() puts breaks only between lines, so the last one gets its own.
    return lines.join(u'\n') + u'\n';
}

QByteArray attachment(const QString& text) {
    QString crlf = text;
    // Existing CRLF pairs are reduced to LF first; otherwise the next step would make them
    // "\r\r\n". "a\r\nb\n" becomes "a\nb\n" and then "a\r\nb\r\n".
    crlf.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    crlf.replace(u'\n', QStringLiteral("\r\n"));
    return crlf.toUtf8();
}

}  // namespace skarvel::diagnostics
