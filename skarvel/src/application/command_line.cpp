#include "command_line.h"

#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>

#include <cstring>
#include <nlohmann/json.hpp>

#include "services/application_scan.h"
#include "skarvel_build_settings.h"

namespace skarvel {

namespace {
const char* const kConsoleOptions[] = {"--list", "--help", "-h", "--version", "-v", "--json"};

QString oneLine(QString field) {
    // A tab or line break inside a field would break the line-per-application form.
    for (QChar& c : field) {
        if (c == QLatin1Char('\t') || c == QLatin1Char('\n') || c == QLatin1Char('\r')) {
            c = QLatin1Char(' ');
        }
    }
    return field;
}

void write(std::FILE* stream, const QString& text) {
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stream);
    std::fflush(stream);
}
}  // namespace

bool CommandLine::wantsConsole(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        for (const char* option : kConsoleOptions) {
            if (std::strcmp(argv[i], option) == 0) {
                return true;
            }
        }
    }
    return false;
}

CommandLine CommandLine::parse(const QStringList& arguments) {
    QCommandLineParser parser;
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    const QCommandLineOption list(QStringLiteral("list"));
    const QCommandLineOption json(QStringLiteral("json"));
    const QCommandLineOption help(QStringList{QStringLiteral("h"), QStringLiteral("help")});
    const QCommandLineOption version(QStringList{QStringLiteral("v"), QStringLiteral("version")});
    const QCommandLineOption applications(QStringLiteral("applications"), QString(),
                                          QStringLiteral("DIR"));
    parser.addOptions({list, json, help, version, applications});

    CommandLine result;
    if (!parser.parse(arguments)) {
        result.error = parser.errorText();
        return result;
    }
    if (!parser.positionalArguments().isEmpty()) {
        result.error = QStringLiteral("Unexpected argument '%1'.")
                           .arg(parser.positionalArguments().constFirst());
        return result;
    }
    result.json = parser.isSet(json);
    result.applications = parser.value(applications);
    if (parser.isSet(applications) && result.applications.isEmpty()) {
        result.error = QStringLiteral("--applications needs a folder.");
        return result;
    }
    if (parser.isSet(help)) {
        result.mode = Mode::help;
    } else if (parser.isSet(version)) {
        result.mode = Mode::version;
    } else if (parser.isSet(list)) {
        result.mode = Mode::list;
    } else if (result.json) {
        result.error = QStringLiteral("--json goes with --list.");
    }
    return result;
}

QString CommandLine::applicationsRoot() const {
    if (!applications.isEmpty()) {
        return applications;
    }
    const QString fromEnvironment = qEnvironmentVariable("SKARVEL_APPLICATIONS_DIR");
    return fromEnvironment.isEmpty() ? QStringLiteral("/Applications") : fromEnvironment;
}

QString CommandLine::helpText() {
    return QStringLiteral(
        "Usage: skarvel [--applications DIR]\n"
        "       skarvel --list [--applications DIR] [--json]\n"
        "       skarvel --help | --version\n"
        "\n"
        "Finds, starts and updates the organisation's applications.\n"
        "\n"
        "  --applications DIR  scan DIR instead of /Applications (also the environment\n"
        "                      variable SKARVEL_APPLICATIONS_DIR)\n"
        "  --list              print the installed applications and exit: one line each,\n"
        "                      tab-separated: group, name, version, description, bundle\n"
        "  --json              with --list: one JSON array of objects with the keys group,\n"
        "                      name, version, description, bundle and color\n"
        "  -h, --help          show this text\n"
        "  -v, --version       show the version and the build\n"
        "\n"
        "Exit status: 0, 1 when the folder cannot be listed, 2 for unusable arguments.\n");
}

QString CommandLine::versionText() {
    return QString::fromUtf8(build_settings::kVersionText) + QLatin1Char('\n') +
           QString::fromUtf8(build_settings::kBuildText) + QLatin1Char('\n');
}

QString formatListing(const std::vector<AppInfo>& applications, bool json) {
    if (json) {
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
    for (const AppInfo& app : applications) {
        text +=
            QStringList{oneLine(AppInfo::split(app.description())), oneLine(app.name()),
                        oneLine(app.version()), oneLine(app.description()), oneLine(app.bundle())}
                .join(QLatin1Char('\t')) +
            QLatin1Char('\n');
    }
    return text;
}

int runConsole(const CommandLine& commandLine, std::FILE* out, std::FILE* err) {
    if (!commandLine.error.isEmpty()) {
        write(err, QStringLiteral("skarvel: %1\nTry 'skarvel --help'.\n").arg(commandLine.error));
        return 2;
    }
    switch (commandLine.mode) {
        case CommandLine::Mode::help:
            write(out, CommandLine::helpText());
            return 0;
        case CommandLine::Mode::version:
            write(out, CommandLine::versionText());
            return 0;
        case CommandLine::Mode::window:
            return 0;
        case CommandLine::Mode::list:
            break;
    }
    const QString root = commandLine.applicationsRoot();
    const QFileInfo folder(root);
    QString problem;
    if (!folder.exists()) {
        problem = QStringLiteral("no such folder");
    } else if (!folder.isDir()) {
        problem = QStringLiteral("not a folder");
    } else if (!folder.isReadable() || !folder.isExecutable()) {
        problem = QStringLiteral("permission denied");
    }
    if (!problem.isEmpty()) {
        write(err, QStringLiteral("skarvel: cannot list the applications in %1: %2\n")
                       .arg(QDir::toNativeSeparators(root), problem));
        return 1;
    }
    write(out, formatListing(ApplicationScan(root).scan(), commandLine.json));
    return 0;
}

}  // namespace skarvel
