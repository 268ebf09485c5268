/*
 * Turns the program's arguments into a CommandLine value and carries out the modes that need no
 * window. Parsing only fills that value; a set error field outranks the mode, so runConsole tests
 * it first. runConsole then scans the folder and prints the listing, hands over to runDownloads,
 * or runs checkUpdates and passes its lines through withSkipsMarked, unreachableReason and a
 * formatter. The UpdateCheckLine is what these steps share: checkUpdates fills one per record, in
 * the records' order, and later steps read or re-mark it. Results go to out, messages to err, and
 * the return value is the exit status.
 */
#include "command_line.h"

#include <QCommandLineParser>
#include <QEventLoop>
#include <QFileInfo>
#include <QTimer>

#include <algorithm>
#include <iterator>
#include <memory>
#include <nlohmann/json.hpp>

#include "application/console_downloads.h"
#include "application/interrupt_signals.h"
#include "models/available_updates.h"
#include "models/skipped_updates.h"
#include "pkg_core/constants/zm_constants.h"
#include "pkg_core/logging/zm_console_output.h"
#include "pkg_core/utils/repository_address.h"
#include "pkg_core/vo/zm_build_version.h"
#include "pkg_widgets/services/zm_repository_reach.h"
#include "pkg_widgets/services/zm_version_check.h"
#include "services/application_scan.h"
#include "skarvel_build_settings.h"

namespace skarvel {

namespace {
// What Qt's GUI classes, and on X11 its platform plugin, take from the arguments, with one or
// two leading dashes. Taking one too many is harmless: the window parses again once the
// toolkit has started.
const char* const kToolkitOptionsWithValue[] = {"platform",
                                                "platformpluginpath",
                                                "platformtheme",
                                                "plugin",
                                                "qwindowgeometry",
                                                "qwindowicon",
                                                "qwindowtitle",
                                                "session",
                                                "style",
                                                "stylesheet",
                                                "qmljsdebugger",
                                                "display",
                                                "geometry",
                                                "title",
                                                "icon",
                                                "name",
                                                "visual"};
// These take no value, so just the argument itself is dropped. Listed in the table above instead,
// such a flag would also take the argument after it, which might be --list.
const char* const kToolkitFlags[] = {"reverse", "widgetcount", "testability", "nograb", "dograb"};

// Compares whole names and minds case: "style" matches, "Style" and "styles" do not. The tables
// hold bare names, so the caller first strips the dashes and, where there is one, the "=value".
bool isOneOf(QStringView name, const auto& names) {
    return std::any_of(std::begin(names), std::end(names),
                       [name](const char* known) { return name == QLatin1String(known); });
}

}  // namespace

QString oneLine(QString field) {
    // A tab or line break inside a field would break the line-per-application form, and any
    // other control character (an escape sequence) would reach the terminal: manifests are
    // written by others.
    for (QChar& c : field) {
        // Other_Control covers more than the tab and the line break: DEL and U+0080 to U+009F
        // count too. Each becomes one blank, so the length stays the same: "a", tab, "b", line
        // break turns into "a b ".
        if (c.category() == QChar::Other_Control) {
            c = QLatin1Char(' ');
        }
    }
    return field;
}

// The console modes' results: program output, not diagnostics.
void writeOutput(std::FILE* stream, const QString& text) {
    // The length passed on is that of the UTF-8 bytes, not of the text: a letter such as "ä" is
    // one QChar but two bytes, so text.size() would cut the output short.
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stream);
    // Without the flush, text for a pipe or a file would wait in the stream's buffer, and lines
    // sent to standard output and standard error could reach a shared terminal out of order.
    // ProgressOutput counts on this when it draws around program output.
    std::fflush(stream);
}

// Walks the arguments once and copies what is not the toolkit's. From "skarvel -platform offscreen
// --list -style=fusion" it keeps "skarvel --list".
QStringList CommandLine::withoutToolkitOptions(const QStringList& arguments) {
    // The program name is kept without a look, since the parser skips the first argument as that
    // name. An empty list gives an empty result: mid() finds nothing and the loop does not run.
    QStringList kept = arguments.mid(0, 1);
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& argument = arguments.at(i);
        QStringView option(argument);
        // Plain names and the special forms "-" and "--" are no options and stay for parse() to
        // judge.
        if (!option.startsWith(u'-') || option == u"-" || option == u"--") {
            kept << argument;
            continue;
        }
        option = option.mid(option.startsWith(u"--") ? 2 : 1);
        // An older Finder hands a program it starts its process serial number.
        if (option.startsWith(u"psn_") || isOneOf(option, kToolkitFlags)) {
            continue;
        }
        const qsizetype equals = option.indexOf(u'=');
        // With "=" the value sits in the same argument, so nothing after it is dropped. An option
        // of the program in this form, such as --timeout=5, is not in the table and is kept below.
        if (equals >= 0 && isOneOf(option.left(equals), kToolkitOptionsWithValue)) {
            continue;
        }
        if (isOneOf(option, kToolkitOptionsWithValue)) {
            // The value is skipped unseen, even if it begins with a dash. When the option is the
            // last argument, the index merely passes the size and the loop ends.
            ++i;  // and its value
            continue;
        }
        kept << argument;
    }
    return kept;
}

// Parses the line as given and, when that fails, again without the toolkit's options. "-style
// fusion" is then a usable window line, which is returned. "-style fusion --bogus" returns the
// complaint about --bogus alone. "-style fusion --list" is a usable console line the second time,
// so the first result is returned with its error about the style option.
CommandLine CommandLine::parseBeforeToolkit(const QStringList& arguments) {
    const CommandLine line = parse(arguments);
    if (line.error.isEmpty()) {
        return line;
    }
    const CommandLine own = parse(withoutToolkitOptions(arguments));
    if (!own.error.isEmpty() || own.mode == Mode::window) {
        // The window's, or a mistake in the program's own options, which is named rather
        // than the toolkit option that happened to come first.
        return own;
    }
    return line;
}

// Checks in a fixed order and returns at the first mistake: what the parser refuses, stray names,
// the values of --applications and --timeout, then help and version, clashing modes, and options
// that do not fit the mode. The order decides what the user sees: "--help --list" shows the help,
// but "--help --timeout 0" is an error. Fields filled before a mistake was found stay filled, so
// callers must look at error first.
CommandLine CommandLine::parse(const QStringList& arguments) {
    QCommandLineParser parser;
    // Makes "-list" the same as "--list"; by default the parser would read it as the short options
    // l, i, s and t run together. "-h" and "-v" keep working because those letters are declared as
    // names of their options.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    const QCommandLineOption list(QStringLiteral("list"));
    const QCommandLineOption checkUpdates(QStringLiteral("check-updates"));
    const QCommandLineOption download(QStringLiteral("download"));
    const QCommandLineOption downloadAll(QStringLiteral("download-all"));
    const QCommandLineOption open(QStringLiteral("open"));
    const QCommandLineOption json(QStringLiteral("json"));
    const QCommandLineOption help(QStringList{QStringLiteral("h"), QStringLiteral("help")});
    const QCommandLineOption version(QStringList{QStringLiteral("v"), QStringLiteral("version")});
    const QCommandLineOption applications(QStringLiteral("applications"), QString(),
                                          QStringLiteral("DIR"));
    const QCommandLineOption timeout(QStringLiteral("timeout"), QString(),
                                     QStringLiteral("SECONDS"));
    parser.addOptions({list, checkUpdates, download, downloadAll, open, json, help, version,
                       applications, timeout});

    CommandLine result;
    // Unlike process(), parse() neither prints nor exits on a mistake; it returns false, and
    // runConsole chooses the stream and the exit status.
    if (!parser.parse(arguments)) {
        result.error = parser.errorText();
        return result;
    }
    const QStringList names = parser.positionalArguments();
    // Names belong to --download alone. This is tested before the modes are compared, so
    // "--download-all foo" is pointed to --download, and "--list foo" is told which argument was
    // not expected.
    if (!names.isEmpty() && !parser.isSet(download)) {
        result.error = parser.isSet(downloadAll)
                           ? QStringLiteral(
                                 "--download-all takes no names ('%1'); --download "
                                 "NAME... downloads the packages named.")
                                 .arg(names.constFirst())
                           : QStringLiteral("Unexpected argument '%1'.").arg(names.constFirst());
        return result;
    }
    result.json = parser.isSet(json);
    result.open = parser.isSet(open);
    result.applications = parser.value(applications);
    // value() is empty both when the option is absent and for "--applications=", and isSet() tells
    // the two apart. Let through, the empty folder would make applicationsRoot() fall back
    // silently to the environment or the default.
    if (parser.isSet(applications) && result.applications.isEmpty()) {
        result.error = QStringLiteral("--applications needs a folder.");
        return result;
    }
    if (parser.isSet(timeout)) {
        bool ok = false;
        const double seconds = parser.value(timeout).toDouble(&ok);
        if (!ok || !(seconds > 0) || seconds > 86400) {
            result.error = QStringLiteral("--timeout needs a number of seconds above 0, not '%1'.")
                               .arg(parser.value(timeout));
            return result;
        }
        // 1.5 becomes 1500. 0.0001 is 0.1 ms, which rounds to 0 and is raised to 1, so a timeout
        // above zero does not turn into none.
        result.timeoutMs = qMax(1, qRound(seconds * 1000));
    }
    // The console modes exclude each other.
    const std::pair<const QCommandLineOption*, Mode> modes[] = {{&list, Mode::list},
                                                                {&checkUpdates, Mode::checkUpdates},
                                                                {&download, Mode::download},
                                                                {&downloadAll, Mode::downloadAll}};
    QStringList given;
    Mode chosen = Mode::window;
    // given fills in the order of the table, not of the command line, and chosen ends up as the
    // last match. That is enough, since chosen is used only if at most one mode was given. With
    // three modes the message below names the first two in the table's order.
    for (const auto& [option, mode] : modes) {
        if (parser.isSet(*option)) {
            given << QStringLiteral("--") + option->names().constFirst();
            chosen = mode;
        }
    }
    // Help and version come before the test for clashing modes, so "--help --list --download-all"
    // still shows the help; if both are given, help wins.
    if (parser.isSet(help)) {
        result.mode = Mode::help;
        return result;
    }
    if (parser.isSet(version)) {
        result.mode = Mode::version;
        return result;
    }
    if (given.size() > 1) {
        result.error =
            QStringLiteral("%1 and %2 do not go together.").arg(given.at(0), given.at(1));
        return result;
    }
    result.mode = chosen;
    const bool downloads = chosen == Mode::download || chosen == Mode::downloadAll;
    if (chosen == Mode::download) {
        // To the parser --download is a plain switch, and the packages are the positional
        // arguments. They may therefore stand on either side of it: "foo --download bar" asks for
        // foo and bar. Repeated names are kept here and dropped by runDownloads.
        if (names.isEmpty()) {
            result.error =
                QStringLiteral("--download needs the names of the packages to download.");
            return result;
        }
        result.packages = names;
    }
    // These tests need the final mode, and the first that applies is reported: "--json --open"
    // without a mode speaks of --json. The timeout is tested with isSet() because timeoutMs holds
    // its default even when the option was not given.
    if (result.json && chosen == Mode::window) {
        result.error = QStringLiteral(
            "--json goes with --list, --check-updates, --download or --download-all.");
    } else if (result.open && !downloads) {
        result.error = QStringLiteral("--open goes with --download or --download-all.");
    } else if (parser.isSet(timeout) && chosen != Mode::checkUpdates && !downloads) {
        result.error =
            QStringLiteral("--timeout goes with --check-updates, --download or --download-all.");
    }
    return result;
}

bool CommandLine::hasDisplay() {
#if defined(Q_OS_MACOS)
    return true;
#else
    // A variable that is set but empty counts as no display; one of the two being filled is
    // enough.
    return !qEnvironmentVariableIsEmpty("DISPLAY") ||
           !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
#endif
}

// With --open but no display this is false and the download still goes ahead: the installers are
// saved, and notOpenedReason() supplies the reason they were not opened.
bool CommandLine::wantsDesktop() const {
    return error.isEmpty() && open && (mode == Mode::download || mode == Mode::downloadAll) &&
           hasDisplay();
}

QString CommandLine::applicationsRoot() const {
    if (!applications.isEmpty()) {
        return applications;
    }
    // An empty variable is treated like an unset one, so it cannot make the scan run on an empty
    // path.
    const QString fromEnvironment = qEnvironmentVariable("SKARVEL_APPLICATIONS_DIR");
    return fromEnvironment.isEmpty() ? QStringLiteral("/Applications") : fromEnvironment;
}

QString CommandLine::helpText() {
    return QStringLiteral(
        "Usage: skarvel [--applications DIR]\n"
        "       skarvel --list [--applications DIR] [--json]\n"
        "       skarvel --check-updates [--applications DIR] [--json] [--timeout SECONDS]\n"
        "       skarvel --download NAME... [--open] [--applications DIR] [--json]\n"
        "               [--timeout SECONDS]\n"
        "       skarvel --download-all [--open] [--applications DIR] [--json]\n"
        "               [--timeout SECONDS]\n"
        "       skarvel --help | --version\n"
        "\n"
        "Finds, starts and updates the organisation's applications.\n"
        "\n"
        "  --applications DIR  scan DIR instead of /Applications (also the environment\n"
        "                      variable SKARVEL_APPLICATIONS_DIR)\n"
        "  --list              print the installed applications and exit: one line each,\n"
        "                      tab-separated: group, name, version, description, bundle\n"
        "  --check-updates     ask the repository server (dart_zm.env, else the build's\n"
        "                      address) for newer versions of every listed application\n"
        "                      and of the program itself, and print one line each: name,\n"
        "                      installed, latest, installer, offered, skipped (a version\n"
        "                      skipped in the window) or the failure (an installer not\n"
        "                      signed by the organisation among them)\n"
        "  --download NAME...  check the listed applications NAME... as --check-updates\n"
        "                      does and download the offered installers into Downloads,\n"
        "                      checked as the window's download button does; print one\n"
        "                      line per package as it ends: name, version, file, outcome\n"
        "                      (saved, opened, failed, cancelled, skipped, up to date, no\n"
        "                      installer, not listed); the progress goes to standard error\n"
        "  --download-all      the same for every listed application\n"
        "  --open              with --download or --download-all: open the installers\n"
        "                      once downloaded (needs a display), instead of only saving\n"
        "  --timeout SECONDS   with --check-updates, --download or --download-all: report\n"
        "                      the checks that have not been answered after SECONDS\n"
        "                      (default 60) as failed\n"
        "  --json              with --list: one JSON array of objects with the keys group,\n"
        "                      name, version, description, bundle and color; with\n"
        "                      --check-updates: name, installed, latest, installer,\n"
        "                      offered, skipped, signed (true, false, or null when not\n"
        "                      checked) and error; with --download and\n"
        "                      --download-all: one object per line with name, version,\n"
        "                      file, bytes, sha256, outcome and error\n"
        "  -h, --help          show this text\n"
        "  -v, --version       show the version and the build\n"
        "\n"
        "Exit status: 0; 1 when the folder cannot be listed, a version check or a download\n"
        "failed, a package is not listed or the repository cannot be reached; 2 for\n"
        "unusable arguments; 130 when Ctrl+C stopped the downloads (143 for SIGTERM),\n"
        "which keeps what was received for the next run to continue.\n");
}

QString CommandLine::versionText() {
    return QString::fromUtf8(build_settings::kVersionText) + QLatin1Char('\n') +
           QString::fromUtf8(build_settings::kBuildText) + QLatin1Char('\n');
}

QString formatListing(const std::vector<AppInfo>& applications, bool json) {
    if (json) {
        // ordered_json keeps the keys in the order written below, where nlohmann::json would sort
        // them by name. With no applications the output is "[]", while the text form is empty and
        // has no heading.
        nlohmann::ordered_json array = nlohmann::ordered_json::array();
        for (const AppInfo& app : applications) {
            array.push_back({
                {"group", AppInfo::split(app.description()).toStdString()},
                {"name", app.name().toStdString()},
                {"version", app.version().toStdString()},
                {"description", app.description().toStdString()},
                {"bundle", app.bundle().toStdString()},
                {"color", app.color().name(QColor::HexRgb).toUpper().toStdString()},
            });
        }
        return QString::fromStdString(array.dump(2)) + QLatin1Char('\n');
    }
    QString text;
    // oneLine() runs on each field before the join; run on the joined line it would blank the tabs
    // that separate the fields. The JSON form needs no such step, because dump() escapes control
    // characters inside strings.
    for (const AppInfo& app : applications) {
        text +=
            QStringList{oneLine(AppInfo::split(app.description())), oneLine(app.name()),
                        oneLine(app.version()), oneLine(app.description()), oneLine(app.bundle())}
                .join(QLatin1Char('\t')) +
            QLatin1Char('\n');
    }
    return text;
}

// Two checks that could not connect and one that was answered give nothing, since the failures
// then belong to single packages. Checks cut off by the time limit carry neither mark, so a run in
// which each one timed out also gives nothing and is reported line by line. The same goes for an
// empty list.
std::optional<QString> unreachableReason(const std::vector<UpdateCheckLine>& lines) {
    const auto unreachable =
        std::find_if(lines.begin(), lines.end(),
                     [](const UpdateCheckLine& line) { return line.unreachable.has_value(); });
    const bool anyReached = std::any_of(lines.begin(), lines.end(),
                                        [](const UpdateCheckLine& line) { return line.reached; });
    if (unreachable == lines.end() || anyReached) {
        return std::nullopt;
    }
    // The first such check, in the order of the records, speaks for the rest; differing reasons of
    // later ones are not shown.
    return unreachable->unreachable;
}

QString formatUnreachableRepository(const QString& baseUrl, const QString& reason, bool json,
                                    bool compact) {
    // The JSON form ends with a line break because it goes to writeOutput, which adds none. The
    // text form carries none and is handed to toStandardError by the callers.
    if (json) {
        const nlohmann::ordered_json object = {
            {"repository", pkg_core::addressWithoutCredentials(baseUrl).toStdString()},
            {"reachable", false},
            {"reason", reason.toStdString()}};
        return QString::fromStdString(compact ? object.dump() : object.dump(2)) + QLatin1Char('\n');
    }
    return QStringLiteral("skarvel: ") +
           oneLine(pkg_widgets::ZMRepositoryReach::messageFor(
               pkg_widgets::ZMRepositoryReach::hostOf(baseUrl), reason));
}

QString formatUpdateChecks(const std::vector<UpdateCheckLine>& lines, bool json) {
    // A missing value becomes JSON null, which is what a default-constructed value is. The key is
    // thus present in each object, and a reader can tell "not known" from an empty text.
    auto orNull = [](const std::optional<QString>& value) {
        return value ? nlohmann::ordered_json(value->toStdString()) : nlohmann::ordered_json();
    };
    if (json) {
        nlohmann::ordered_json array = nlohmann::ordered_json::array();
        for (const UpdateCheckLine& line : lines) {
            array.push_back({{"name", line.name.toStdString()},
                             {"installed", line.installed.toStdString()},
                             {"latest", orNull(line.latest)},
                             {"installer", orNull(line.installer)},
                             {"offered", line.offered},
                             {"skipped", line.skipped},
                             {"signed", line.signedByOrganisation
                                            ? nlohmann::ordered_json(*line.signedByOrganisation)
                                            : nlohmann::ordered_json()},
                             {"error", orNull(line.error)}});
        }
        return QString::fromStdString(array.dump(2)) + QLatin1Char('\n');
    }
    QString text;
    for (const UpdateCheckLine& line : lines) {
        // The error is looked at first: a line may be marked offered and still carry an error,
        // such as a missing signature, and must then read "failed: " and the reason. "-" stands
        // for the rest, be it an up-to-date package or a newer version that is not offered.
        const QString outcome = line.error ? QStringLiteral("failed: ") + *line.error
                                           : (line.offered   ? QStringLiteral("offered")
                                              : line.skipped ? QStringLiteral("skipped")
                                                             : QStringLiteral("-"));
        text += QStringList{oneLine(line.name), oneLine(line.installed),
                            oneLine(line.latest.value_or(QStringLiteral("-"))),
                            oneLine(line.installer.value_or(QStringLiteral("-"))), oneLine(outcome)}
                    .join(QLatin1Char('\t')) +
                QLatin1Char('\n');
    }
    return text;
}

// Starts the checks together and waits in a local event loop, so callers see an ordinary call; it
// needs an existing application object. open counts the answers still awaited, and done marks the
// lines that are final. A check's outcome is settled once, by its answer, the time limit or a
// signal, whichever comes first.
std::vector<UpdateCheckLine> checkUpdates(const QString& base,
                                          const std::vector<pkg_core::ZMBuildVersion>& records,
                                          int timeoutMs, InterruptSignals* interrupt) {
    // Sized in advance because answers arrive in any order and each is written at its record's
    // index. Callers rely on line i belonging to record i.
    std::vector<UpdateCheckLine> lines(records.size());
    std::vector<bool> done(records.size(), false);
    std::vector<std::unique_ptr<pkg_widgets::ZMVersionCheck>> checks;
    // Declared after lines, done and checks, and so destroyed before them. As the context object
    // of the connections below it takes those along, and a check being destroyed later can no
    // longer reach a slot that uses these vectors.
    QEventLoop loop;
    std::size_t open = records.size();
    for (std::size_t i = 0; i < records.size(); ++i) {
        // Filled from the record at once, so a check that is cut off still names its package and
        // the installed version.
        lines[i].name = records[i].name();
        lines[i].installed = records[i].versionNumber();
        checks.push_back(std::make_unique<pkg_widgets::ZMVersionCheck>(base, records[i], false));
        QObject::connect(checks.back().get(), &pkg_widgets::ZMVersionCheck::finished, &loop,
                         [&, i] {
                             if (done[i]) {
                                 return;  // already ended by the limit or a signal
                             }
                             done[i] = true;
                             const auto& result = checks[i]->result();
                             UpdateCheckLine& line = lines[i];
                             line.name = result.package;
                             line.installed = result.installed;
                             line.latest = result.latest;
                             line.offered = result.offered;
                             // installer is set for an offer alone, while newer follows from the
                             // result naming an installer file at all. A newer version whose
                             // installer is not offered thus has newer set and installer unset,
                             // which withoutDownload() uses to tell "no installer" from "up to
                             // date".
                             if (result.offered) {
                                 line.installer = result.installerFile;
                             }
                             // The installer is named only for a newer version.
                             line.newer = !result.installerFile.isEmpty();
                             // Empty texts stay unset optionals, since later steps take
                             // error.has_value() to mean that the check failed, whatever the text.
                             if (!result.error.isEmpty()) {
                                 line.error = result.error;
                             }
                             if (!result.installerError.isEmpty()) {
                                 line.installerError = result.installerError;
                             }
                             line.reached = result.reached;
                             if (result.unreachable) {
                                 line.unreachable = result.unreachableReason;
                             }
                             line.signedByOrganisation = result.signedByOrganisation;
                             // An error of the check itself takes precedence; the missing
                             // signature fills the field only while it is free. Setting it here
                             // makes an unsigned installer fail in the report, the exit status and
                             // the downloads alike.
                             if (!result.notSigned.isEmpty() && !line.error) {
                                 line.error = result.notSigned;
                             }
                             if (--open == 0) {
                                 loop.quit();
                             }
                         });
    }
    // Started in a loop of their own, when each check is stored and connected: an answer given
    // during start() already finds its slot and checks[i].
    for (auto& check : checks) {
        check->start();
    }
    // Gives the checks still open one common reason and ends the wait. Marking them done keeps an
    // answer that arrives afterwards from overwriting the line.
    auto endOpenChecks = [&](const QString& why) {
        for (std::size_t i = 0; i < lines.size(); ++i) {
            if (!done[i]) {
                done[i] = true;
                lines[i].error = why;
            }
        }
        loop.quit();
    };
    QTimer limit;
    limit.setSingleShot(true);
    QObject::connect(&limit, &QTimer::timeout, &loop, [&] {
        // Dividing by 1000.0 keeps the fraction: 1500 ms reads "1.5 s" and 60000 ms reads "60 s".
        endOpenChecks(QStringLiteral("No answer within %1 s").arg(timeoutMs / 1000.0));
    });
    if (interrupt != nullptr) {
        QObject::connect(interrupt, &InterruptSignals::interrupted, &loop,
                         [&] { endOpenChecks(QStringLiteral("Interrupted")); });
    }
    // The state is asked directly because a signal noticed before the loop runs would be lost:
    // quit() has no effect on a loop that is not running. The test of open covers the same trap
    // for an empty list, or for answers given during start(), where exec() would wait for a quit()
    // that has already happened.
    if (interrupt != nullptr && interrupt->wasInterrupted()) {
        endOpenChecks(QStringLiteral("Interrupted"));
    } else if (open > 0) {
        // One limit for the whole run, counted from after the last start(), not a limit per check.
        limit.start(timeoutMs);
        loop.exec();
    }
    return lines;
}

// The skip is looked up for the exact latest version, so skipping 1.2 does not hide 1.3. latest
// and installer stay in the line to show what was skipped. An error stays too, and
// formatUpdateChecks prints it ahead of the skip.
std::vector<UpdateCheckLine> withSkipsMarked(std::vector<UpdateCheckLine> lines) {
    for (UpdateCheckLine& line : lines) {
        if (line.offered && line.latest && SkippedUpdates::isSkipped(line.name, *line.latest)) {
            line.offered = false;
            line.skipped = true;
        }
    }
    return lines;
}

// Goes from the steps that need least to those that need most: help and version return before the
// folder is scanned, and the listing before the repository address is read, so --list works
// without one.
int runConsole(const CommandLine& commandLine, std::FILE* out, std::FILE* err) {
    if (!commandLine.error.isEmpty()) {
        pkg_core::toStandardError(
            QStringLiteral("skarvel: %1\nTry 'skarvel --help'.").arg(commandLine.error), err);
        return 2;
    }
    switch (commandLine.mode) {
        case CommandLine::Mode::help:
            writeOutput(out, CommandLine::helpText());
            return 0;
        case CommandLine::Mode::version:
            writeOutput(out, CommandLine::versionText());
            return 0;
        // The window is opened elsewhere; returning here keeps such a line from starting a scan.
        case CommandLine::Mode::window:
            return 0;
        case CommandLine::Mode::list:
        case CommandLine::Mode::checkUpdates:
        case CommandLine::Mode::download:
        case CommandLine::Mode::downloadAll:
            break;
    }
    const ScanOutcome scanned = ApplicationScan(commandLine.applicationsRoot()).scanOutcome();
    if (!scanned.error.isEmpty()) {
        pkg_core::toStandardError(QStringLiteral("skarvel: %1").arg(oneLine(scanned.error)), err);
        return 1;
    }
    const std::vector<AppInfo>& applications = scanned.applications;
    if (commandLine.mode == CommandLine::Mode::list) {
        writeOutput(out, formatListing(applications, commandLine.json));
        return 0;
    }

    QString base;
    // Finding the address can throw. The exception ends here as a message and status 1, for the
    // downloads and the version checks alike, before a check is started.
    try {
        base = pkg_core::kPubHostedUrl();
    } catch (const std::exception& e) {
        pkg_core::toStandardError(
            QStringLiteral("skarvel: no repository address: %1").arg(QString::fromUtf8(e.what())),
            err);
        return 1;
    }
    if (commandLine.mode == CommandLine::Mode::download ||
        commandLine.mode == CommandLine::Mode::downloadAll) {
        return runDownloads(commandLine, applications, base, out, err);
    }
    std::vector<pkg_core::ZMBuildVersion> records;
    for (const AppInfo& app : applications) {
        records.push_back(recordOf(app));
    }
    // The program's own record goes last and is added for --check-updates only, so its report has
    // one line more than the listing. --download looks names up among the scanned applications
    // alone.
    records.emplace_back(QString::fromUtf8(build_settings::kPackageName),
                         QString::fromUtf8(build_settings::kBuildText),
                         QString::fromUtf8(build_settings::kRevisionText),
                         QString::fromUtf8(build_settings::kVersionText));
    const std::vector<UpdateCheckLine> lines =
        withSkipsMarked(checkUpdates(base, records, commandLine.timeoutMs));
    // A repository no check could reach is one failure, not one identical one per package.
    if (const std::optional<QString> reason = unreachableReason(lines)) {
        const QString report = formatUnreachableRepository(base, *reason, commandLine.json);
        // With --json even this failure goes to standard output, so a reader finds one object in
        // place of the array instead of nothing. Without it the message goes to standard error and
        // standard output stays empty.
        if (commandLine.json) {
            writeOutput(out, report);
        } else {
            pkg_core::toStandardError(report, err);
        }
        return 1;
    }
    writeOutput(out, formatUpdateChecks(lines, commandLine.json));
    // installerError is not counted: a failed installer query leaves the status at 0 here, whereas
    // withoutDownload() reports it as a failed package, because there the installer itself was
    // asked for.
    const bool allRan = std::none_of(lines.begin(), lines.end(), [](const UpdateCheckLine& line) {
        return line.error.has_value();
    });
    return allRan ? 0 : 1;
}

}  // namespace skarvel
