#pragma once

#include <QString>
#include <QStringList>

#include <cstdio>
#include <optional>
#include <vector>

#include "vo/app_info.h"

namespace skarvel {

// What the command line asks for. Without --list, --help or --version the window opens.
struct CommandLine {
    enum class Mode { window, list, checkUpdates, help, version };

    Mode mode = Mode::window;
    bool json = false;
    // Empty: the environment's SKARVEL_APPLICATIONS_DIR, else /Applications.
    QString applications;
    // --check-updates: checks unanswered after this long are reported as failed.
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
    std::optional<QString> error;
    // The repository answered this check / could not be connected to (and why).
    bool reached = false;
    std::optional<QString> unreachable;
};

// The report of --check-updates when no check could reach the repository: one line for
// standard error, or one JSON object ("repository", "reachable", "reason").
QString formatUnreachableRepository(const QString& baseUrl, const QString& reason, bool json);

// The report of --check-updates: one tab-separated line per package (name, installed,
// latest, installer, "offered", "skipped" or "-", or "failed: " and the reason), or one JSON
// array.
QString formatUpdateChecks(const std::vector<UpdateCheckLine>& lines, bool json);

// Runs a console mode; returns the exit code: 0, 1 when the folder cannot be listed or a
// version check failed, 2 for unusable arguments.
int runConsole(const CommandLine& commandLine, std::FILE* out, std::FILE* err);

}  // namespace skarvel
