#pragma once

#include <QString>
#include <QStringList>

#include <cstdio>
#include <optional>
#include <vector>

#include "pkg_core/vo/zm_build_version.h"
#include "vo/app_info.h"

namespace skarvel {

class InterruptSignals;

// What the command line asks for. Without a console mode (--list, --check-updates,
// --download, --download-all, --help or --version) the window opens.
struct CommandLine {
    enum class Mode { window, list, checkUpdates, download, downloadAll, help, version };

    Mode mode = Mode::window;
    bool json = false;
    // --download: the packages named, as given (at least one).
    QStringList packages;
    // --open: the downloaded installers are opened, not only saved.
    bool open = false;
    // Empty: the environment's SKARVEL_APPLICATIONS_DIR, else /Applications.
    QString applications;
    // --check-updates, --download, --download-all: checks unanswered after this long are
    // reported as failed.
    static constexpr int kDefaultTimeoutMs = 60000;
    int timeoutMs = kDefaultTimeoutMs;
    // Set when the arguments cannot be used; the message says why.
    QString error;

    // arguments: with the program name first, the toolkit's own options already removed.
    static CommandLine parse(const QStringList& arguments);

    // The line as read before any application object exists, so that neither a console mode
    // nor an unusable line needs a display. The GUI toolkit's own options (-platform, -style
    // and the like) are let through for the window, which parses its arguments again once
    // the toolkit has taken them; with a console mode they stay unknown options.
    static CommandLine parseBeforeToolkit(const QStringList& arguments);

    // arguments without the options the GUI toolkit takes out of them when it starts.
    static QStringList withoutToolkitOptions(const QStringList& arguments);

    // Whether the window opens: a usable line without a console mode.
    bool wantsWindow() const { return error.isEmpty() && mode == Mode::window; }
    // Whether the console mode needs the desktop (opening installers) and can have it: then
    // it runs with a GUI application object, else with a core one that needs no display.
    bool wantsDesktop() const;
    // A desktop to open files on: always on macOS, elsewhere DISPLAY or WAYLAND_DISPLAY.
    static bool hasDisplay();

    // The folder to scan: --applications, else SKARVEL_APPLICATIONS_DIR, else /Applications.
    QString applicationsRoot() const;

    static QString helpText();
    // "Version 1.1.19" and the build line.
    static QString versionText();
};

// The listing of --list: one tab-separated line per application (group, name, version,
// description, bundle), or with json one array of objects.
QString formatListing(const std::vector<AppInfo>& applications, bool json);

// What --check-updates found for one package.
struct UpdateCheckLine {
    QString name;
    QString installed;
    std::optional<QString> latest;
    std::optional<QString> installer;
    // Offered and not skipped by the user.
    bool offered = false;
    // A newer version and its installer exist, but the user skipped that version.
    bool skipped = false;
    // A version newer than the installed one is published (with an installer or not).
    bool newer = false;
    std::optional<QString> error;
    // The installer query of a newer version failed (not a failure of the check).
    std::optional<QString> installerError;
    // The repository answered this check / could not be connected to (and why).
    bool reached = false;
    std::optional<QString> unreachable;
    // Whether the installer carries the organisation's signature; unset when nothing was
    // checked (no key configured, or no installer). An installer that is not signed is a
    // failed check: error says why.
    std::optional<bool> signedByOrganisation;
};

// A field of a line-per-item report: tabs, line breaks and every other control character
// (an escape sequence reaching the terminal) become blanks.
QString oneLine(QString field);

// Program output of the console modes, written and flushed at once.
void writeOutput(std::FILE* stream, const QString& text);

// Every check at once (records: package and installed version), without the widgets' delay
// and without a usage record; what has not been answered within timeoutMs is reported as
// failed, and so is what has not been answered when interrupt reports a signal.
std::vector<UpdateCheckLine> checkUpdates(const QString& base,
                                          const std::vector<pkg_core::ZMBuildVersion>& records,
                                          int timeoutMs, InterruptSignals* interrupt = nullptr);

// An offer of a version the user skipped in the window is marked skipped, not offered.
std::vector<UpdateCheckLine> withSkipsMarked(std::vector<UpdateCheckLine> lines);

// Why the repository cannot be reached, when no check reached it and one could not connect:
// then that is the one failure to report, not one per package.
std::optional<QString> unreachableReason(const std::vector<UpdateCheckLine>& lines);

// The report of --check-updates when no check could reach the repository: one line for
// standard error, or one JSON object ("repository", "reachable", "reason"), indented or
// (compact, among JSON Lines) on one line.
QString formatUnreachableRepository(const QString& baseUrl, const QString& reason, bool json,
                                    bool compact = false);

// The report of --check-updates: one tab-separated line per package (name, installed,
// latest, installer, "offered", "skipped" or "-", or "failed: " and the reason), or one JSON
// array.
QString formatUpdateChecks(const std::vector<UpdateCheckLine>& lines, bool json);

// Runs a console mode; returns the exit code: 0, 1 when the folder cannot be listed, a
// version check or a download failed, a package is not listed or the repository cannot be
// reached, 2 for unusable arguments, 130 when a download was interrupted (SIGINT, SIGTERM).
int runConsole(const CommandLine& commandLine, std::FILE* out, std::FILE* err);

}  // namespace skarvel
