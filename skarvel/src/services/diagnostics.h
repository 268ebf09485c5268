#pragma once

#include <QList>
#include <QSize>
#include <QString>
#include <QStringList>

#include "pkg_core/vo/zm_build_version.h"

class QWidget;

namespace skarvel {

// The system details a user may attach to a feedback: what the developers ask for first.
// The login and host name are in the mail's first line already and are not repeated.
namespace diagnostics {

struct Screen {
    QString name;
    QSize size;  // logical pixels
    double devicePixelRatio = 1.0;
};

struct Facts {
    pkg_core::ZMBuildVersion version = pkg_core::ZMBuildVersion::fallback();
    QString productName;
    QString productVersion;
    QString kernelType;
    QString kernelVersion;
    QString cpuArchitecture;
    QString qtVersion;
    QList<Screen> screens;
    QSize windowSize;
    QString locale;
    // "light" or "dark", as the program shows itself.
    QString appearance;
    QString repository;
    // Whether installers are checked for the organisation's signature, and with how many keys.
    QString installerSignatures;
    // The last lines the program logged in this run, oldest first.
    QStringList log;
};

// The facts now, seen from context: its build record and appearance (through the providers
// above it, the fallbacks when there are none), its window, the system, the screens and the
// log ring of the logging kit. Never fails: a part that cannot be had says why in its place
// ("not usable: <reason>" for a repository address that cannot be used), so the feedback
// goes all the same.
Facts collect(const QWidget* context);

// The text that is shown and sent, lines ending in LF.
QString text(const Facts& facts);

// The attachment's bytes: the text in UTF-8 with CR LF line ends.
QByteArray attachment(const QString& text);

}  // namespace diagnostics

}  // namespace skarvel
