#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSettings>
#include <QtTest>

#include "application/command_line.h"
#include "catalogue_fixture.h"
#include "openssl_keys.h"
#include "repository_fixture.h"
#include "skarvel_test_main.h"
#include "socket_fixtures.h"

using skarvel::CommandLine;

namespace {

struct Run {
    int exitCode;
    QString out;
    QString err;
};

Run runSkarvel(const QStringList& arguments, const QString& environmentFolder = QString(),
               const QString& workingFolder = QString()) {
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("DISPLAY"));
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    environment.remove(QStringLiteral("QT_QPA_PLATFORM"));  // the console modes need no display
    if (!environmentFolder.isEmpty()) {
        environment.insert(QStringLiteral("SKARVEL_APPLICATIONS_DIR"), environmentFolder);
    } else {
        environment.remove(QStringLiteral("SKARVEL_APPLICATIONS_DIR"));
    }
    process.setProcessEnvironment(environment);
    if (!workingFolder.isEmpty()) {
        process.setWorkingDirectory(workingFolder);
    }
    process.start(QStringLiteral(SKARVEL_EXECUTABLE), arguments);
    if (!process.waitForFinished(60000)) {
        qFatal("skarvel did not finish");
    }
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromUtf8(process.readAllStandardOutput()),
            QString::fromUtf8(process.readAllStandardError())};
}

// Names the repository in the working folder's dart_zm.env, where the program finds it.
bool nameRepository(const QTemporaryDir& working, const QString& address) {
    QFile env(working.filePath("dart_zm.env"));
    return env.open(QIODevice::WriteOnly) &&
           env.write(("PUBLISH_TO=" + address + "\n").toUtf8()) > 0;
}

// zeta 1.3.0 with its installers, and the program's own record.
void publishZetaOffer(RepositoryFixture& repository) {
    repository.publish("zeta", "1.3.0", "Viewer - media manager");
    repository.addInstallers("zeta", "1.3.0", "Viewer - media manager");
    repository.publish("skarvel", "1.1.19", "Skarvel");
}

}  // namespace

class TestCommandLine : public QObject {
    Q_OBJECT

    CatalogueFixture fixture_;
    QTemporaryDir scratch_;

    // A link to itself, which no listing can follow.
    QString loop() const { return scratch_.filePath(QStringLiteral("loop")); }

private slots:
    void initTestCase() {
        fixture_.add(QStringLiteral("Zeta.app"), QStringLiteral("zeta"),
                     QStringLiteral("Viewer - media manager"), QStringLiteral("1.2.0+7"));
        fixture_.add(QStringLiteral("Alpha.app"), QStringLiteral("alpha"),
                     QStringLiteral("Finance\tledger"), QStringLiteral("0.1.0"));
        QVERIFY(QFile::link(loop(), loop()));
    }

    void parse_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("json");
        QTest::addColumn<QString>("applications");
        QTest::addColumn<bool>("error");
        using M = CommandLine::Mode;
        QTest::newRow("window") << QStringList{} << int(M::window) << false << "" << false;
        QTest::newRow("window on a folder")
            << QStringList{"--applications", "/x"} << int(M::window) << false << "/x" << false;
        QTest::newRow("list json") << QStringList{"--list", "--json", "--applications=/y"}
                                   << int(M::list) << true << "/y" << false;
        QTest::newRow("help wins")
            << QStringList{"--list", "--help"} << int(M::help) << false << "" << false;
        QTest::newRow("version") << QStringList{"-v"} << int(M::version) << false << "" << false;
        QTest::newRow("json alone")
            << QStringList{"--json"} << int(M::window) << true << "" << true;
        QTest::newRow("unknown option")
            << QStringList{"--lst"} << int(M::window) << false << "" << true;
        QTest::newRow("stray argument")
            << QStringList{"--list", "here"} << int(M::window) << false << "" << true;
        QTest::newRow("folder missing")
            << QStringList{"--applications"} << int(M::window) << false << "" << true;
    }

    void parse() {
        QFETCH(QStringList, arguments);
        QFETCH(int, mode);
        QFETCH(bool, json);
        QFETCH(QString, applications);
        QFETCH(bool, error);
        const CommandLine line = CommandLine::parse(QStringList{"skarvel"} + arguments);
        QCOMPARE(!line.error.isEmpty(), error);
        if (!error) {
            QCOMPARE(int(line.mode), mode);
            QCOMPARE(line.json, json);
            QCOMPARE(line.applications, applications);
        }
    }

    // --download takes the positional names, --download-all none; --open and --timeout go
    // with either, and --open only asks for the desktop when there is a display.
    void parseDownloads_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("mode");
        QTest::addColumn<QStringList>("packages");
        QTest::addColumn<bool>("open");
        QTest::addColumn<int>("timeoutMs");
        QTest::addColumn<QString>("error");
        using M = CommandLine::Mode;
        QTest::newRow("names") << QStringList{"--download", "zeta", "alpha"} << int(M::download)
                               << QStringList{"zeta", "alpha"} << false << 60000 << "";
        QTest::newRow("names before the option")
            << QStringList{"zeta", "--download", "--json"} << int(M::download)
            << QStringList{"zeta"} << false << 60000 << "";
        QTest::newRow("a name that looks like an option, after --")
            << QStringList{"--download", "--", "-odd"} << int(M::download) << QStringList{"-odd"}
            << false << 60000 << "";
        QTest::newRow("all, opened, with a limit")
            << QStringList{"--download-all", "--open", "--timeout", "5"} << int(M::downloadAll)
            << QStringList{} << true << 5000 << "";
        QTest::newRow("help wins") << QStringList{"--download", "--help"} << int(M::help)
                                   << QStringList{} << false << 60000 << "";
        QTest::newRow("no name") << QStringList{"--download", "--open"} << int(M::window)
                                 << QStringList{} << false << 60000
                                 << "--download needs the names of the packages to download.";
        QTest::newRow("names for --download-all")
            << QStringList{"--download-all", "zeta"} << int(M::window) << QStringList{} << false
            << 60000
            << "--download-all takes no names ('zeta'); --download NAME... downloads the "
               "packages named.";
        QTest::newRow("both") << QStringList{"--download-all", "--download", "zeta"}
                              << int(M::window) << QStringList{} << false << 60000
                              << "--download and --download-all do not go together.";
        QTest::newRow("with --check-updates")
            << QStringList{"--check-updates", "--download", "zeta"} << int(M::window)
            << QStringList{} << false << 60000
            << "--check-updates and --download do not go together.";
        QTest::newRow("--open with --check-updates")
            << QStringList{"--check-updates", "--open"} << int(M::window) << QStringList{} << false
            << 60000 << "--open goes with --download or --download-all.";
        QTest::newRow("--timeout with --list")
            << QStringList{"--list", "--timeout", "2"} << int(M::window) << QStringList{} << false
            << 60000 << "--timeout goes with --check-updates, --download or --download-all.";
    }
    void parseDownloads() {
        QFETCH(QStringList, arguments);
        QFETCH(int, mode);
        QFETCH(QStringList, packages);
        QFETCH(bool, open);
        QFETCH(int, timeoutMs);
        QFETCH(QString, error);
        const CommandLine line = CommandLine::parse(QStringList{"skarvel"} + arguments);
        QCOMPARE(line.error, error);
        if (error.isEmpty()) {
            QCOMPARE(int(line.mode), mode);
            QCOMPARE(line.packages, packages);
            QCOMPARE(line.open, open);
            QCOMPARE(line.timeoutMs, timeoutMs);
        }
    }

    // The desktop (a GUI application object) only for --open with a display to open on.
    void wantsDesktop_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("display");
        QTest::addColumn<QString>("wayland");
        QTest::addColumn<bool>("desktop");
        QTest::newRow("--open on X11") << QStringList{"--download-all", "--open"} << ":0"
                                       << "" << true;
        QTest::newRow("--open on Wayland") << QStringList{"--download", "zeta", "--open"} << ""
                                           << "wayland-0" << true;
        QTest::newRow("--open without a display") << QStringList{"--download-all", "--open"} << ""
                                                  << "" << false;
        QTest::newRow("without --open") << QStringList{"--download-all"} << ":0"
                                        << "" << false;
        QTest::newRow("an unusable line") << QStringList{"--download", "--open"} << ":0"
                                          << "" << false;
    }
    void wantsDesktop() {
#if defined(Q_OS_MACOS)
        QSKIP("macOS always has its desktop");
#endif
        QFETCH(QStringList, arguments);
        QFETCH(QString, display);
        QFETCH(QString, wayland);
        QFETCH(bool, desktop);
        struct Restore {
            QByteArray display = qgetenv("DISPLAY");
            QByteArray wayland = qgetenv("WAYLAND_DISPLAY");
            ~Restore() {
                display.isEmpty() ? qunsetenv("DISPLAY") : qputenv("DISPLAY", display);
                wayland.isEmpty() ? qunsetenv("WAYLAND_DISPLAY")
                                  : qputenv("WAYLAND_DISPLAY", wayland);
            }
        } restore;
        display.isEmpty() ? qunsetenv("DISPLAY") : qputenv("DISPLAY", display.toUtf8());
        wayland.isEmpty() ? qunsetenv("WAYLAND_DISPLAY")
                          : qputenv("WAYLAND_DISPLAY", wayland.toUtf8());
        QCOMPARE(CommandLine::parse(QStringList{"skarvel"} + arguments).wantsDesktop(), desktop);
    }

    // Before the toolkit starts: its own options are left to it when the window opens, and
    // count as unknown with a console mode.
    void parseBeforeToolkit_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<bool>("window");
        QTest::addColumn<QString>("error");
        QTest::addColumn<QString>("applications");
        QTest::newRow("window") << QStringList{} << true << ""
                                << "";
        QTest::newRow("toolkit options with values")
            << QStringList{"-platform",      "offscreen", "--style",          "fusion",
                           "--applications", "/x",        "-qwindowgeometry", "640x480"}
            << true << ""
            << "/x";
        QTest::newRow("toolkit options with =")
            << QStringList{"-style=fusion", "--stylesheet=a.qss", "--applications=/y"} << true << ""
            << "/y";
        QTest::newRow("toolkit flags")
            << QStringList{"-reverse", "--widgetcount", "-psn_0_1234"} << true << ""
            << "";
        QTest::newRow("a toolkit option's value is not the program's")
            << QStringList{"-qwindowtitle", "--list"} << true << ""
            << "";
        QTest::newRow("unknown option")
            << QStringList{"--bogus"} << false << "Unknown option 'bogus'."
            << "";
        QTest::newRow("unknown option after a toolkit option")
            << QStringList{"-platform", "xcb", "--bogus"} << false << "Unknown option 'bogus'."
            << "";
        QTest::newRow("toolkit option with --list")
            << QStringList{"--list", "-platform", "offscreen"} << false
            << "Unknown option 'platform'."
            << "";
        QTest::newRow("list") << QStringList{"--list", "--applications", "/z"} << false << ""
                              << "/z";
    }
    void parseBeforeToolkit() {
        QFETCH(QStringList, arguments);
        QFETCH(bool, window);
        QFETCH(QString, error);
        QFETCH(QString, applications);
        const CommandLine line =
            CommandLine::parseBeforeToolkit(QStringList{"skarvel"} + arguments);
        QCOMPARE(line.wantsWindow(), window);
        QCOMPARE(line.error, error);
        QCOMPARE(line.applications, applications);
    }

    void timeoutOption_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("timeoutMs");  // -1: refused
        QTest::newRow("default") << QStringList{"--check-updates"} << 60000;
        QTest::newRow("seconds") << QStringList{"--check-updates", "--timeout", "2"} << 2000;
        QTest::newRow("fraction") << QStringList{"--check-updates", "--timeout=0.5"} << 500;
        QTest::newRow("zero") << QStringList{"--check-updates", "--timeout", "0"} << -1;
        QTest::newRow("not a number") << QStringList{"--check-updates", "--timeout", "x"} << -1;
        QTest::newRow("without --check-updates") << QStringList{"--list", "--timeout", "2"} << -1;
    }
    void timeoutOption() {
        QFETCH(QStringList, arguments);
        QFETCH(int, timeoutMs);
        const CommandLine line = CommandLine::parse(QStringList{"skarvel"} + arguments);
        QCOMPARE(line.error.isEmpty(), timeoutMs >= 0);
        if (timeoutMs >= 0) {
            QCOMPARE(line.timeoutMs, timeoutMs);
        }
    }

    void listJson() {
        const Run run = runSkarvel({"--list", "--json", "--applications", fixture_.root()});
        QCOMPARE(run.exitCode, 0);
        QJsonParseError error;
        const QJsonDocument document = QJsonDocument::fromJson(run.out.toUtf8(), &error);
        QCOMPARE(error.error, QJsonParseError::NoError);
        const QJsonArray array = document.array();
        QCOMPARE(array.size(), 2);
        // List order: by description.
        const QJsonObject first = array.at(0).toObject();
        QCOMPARE(first.keys(),
                 (QStringList{"bundle", "color", "description", "group", "name", "version"}));
        QCOMPARE(first.value("name").toString(), QStringLiteral("alpha"));
        QCOMPARE(first.value("group").toString(), QStringLiteral("Finance\tledger"));
        const QJsonObject second = array.at(1).toObject();
        QCOMPARE(second.value("group").toString(), QStringLiteral("Viewer"));
        QCOMPARE(second.value("version").toString(), QStringLiteral("1.2.0+7"));
        QCOMPARE(second.value("description").toString(), QStringLiteral("Viewer - media manager"));
        QCOMPARE(second.value("bundle").toString(), fixture_.root() + QStringLiteral("/Zeta.app"));
        const QString color = second.value("color").toString();
        QVERIFY2(QRegularExpression(QStringLiteral("^#[0-9A-F]{6}$")).match(color).hasMatch(),
                 qPrintable(color));
    }

    void listLines() {
        // The folder from the environment when there is no option.
        const Run run = runSkarvel({"--list"}, fixture_.root());
        QCOMPARE(run.exitCode, 0);
        const QStringList lines = run.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 2);
        // A tab inside a field would break the columns.
        QCOMPARE(lines.at(0).split(QLatin1Char('\t')),
                 (QStringList{"Finance ledger", "alpha", "0.1.0", "Finance ledger",
                              fixture_.root() + "/Alpha.app"}));
        QCOMPARE(lines.at(1).split(QLatin1Char('\t')).mid(0, 4),
                 (QStringList{"Viewer", "zeta", "1.2.0+7", "Viewer - media manager"}));
    }

    void listEmptyFolder() {
        QTemporaryDir empty;
        const Run run = runSkarvel({"--list", "--json", "--applications", empty.path()});
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(run.out.trimmed(), QStringLiteral("[]"));
    }

    void failures_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("message");
        QTest::newRow("missing folder")
            << QStringList{"--list", "--applications", "/no/such/dir"} << 1
            << "skarvel: Cannot read /no/such/dir: No such file or directory\n";
        QTest::newRow("a file, not a folder")
            << QStringList{"--list", "--applications", QStringLiteral(SKARVEL_EXECUTABLE)} << 1
            << "skarvel: Cannot read " SKARVEL_EXECUTABLE ": Not a directory\n";
        QTest::newRow("a loop of links")
            << QStringList{"--list", "--applications", loop()} << 1
            << "skarvel: Cannot read " + loop() + ": Too many levels of symbolic links\n";
        QTest::newRow("check-updates on a loop of links")
            << QStringList{"--check-updates", "--applications", loop()} << 1
            << "skarvel: Cannot read " + loop() + ": Too many levels of symbolic links\n";
        QTest::newRow("unknown option")
            << QStringList{"--list", "--bogus"} << 2 << "Unknown option 'bogus'";
        // Without a console mode as well: the line is read before the toolkit wants a display.
        QTest::newRow("unknown option without a console mode")
            << QStringList{"--bogus"} << 2
            << "skarvel: Unknown option 'bogus'.\nTry 'skarvel --help'.\n";
        QTest::newRow("unknown option after a toolkit option")
            << QStringList{"-platform", "offscreen", "--bogus"} << 2 << "Unknown option 'bogus'";
        QTest::newRow("stray argument without a console mode")
            << QStringList{"here"} << 2 << "Unexpected argument 'here'";
        QTest::newRow("toolkit option with a console mode")
            << QStringList{"--list", "-style", "fusion"} << 2 << "Unknown option 'style'";
    }

    void failures() {
        QFETCH(QStringList, arguments);
        QFETCH(int, exitCode);
        QFETCH(QString, message);
        const Run run = runSkarvel(arguments);
        QCOMPARE(run.exitCode, exitCode);
        QVERIFY2(run.err.contains(message), qPrintable(run.err));
        QVERIFY(run.out.isEmpty());
    }

    // A manifest's text must not reach the terminal as control sequences: blanks in the line
    // form, JSON escapes in the JSON form.
    void listControlCharacters() {
        CatalogueFixture hostile;
        const QString description =
            QStringLiteral("Evil \x1b]0;owned\x07 tool \x1b[31mred\x1b[0m\x7f\u0085 end");
        hostile.add(QStringLiteral("Evil.app"), QStringLiteral("evil"),
                    QStringLiteral("\"") +
                        QString(description)
                            .replace(QStringLiteral("\x1b"), QStringLiteral("\\e"))
                            .replace(QStringLiteral("\x07"), QStringLiteral("\\a"))
                            .replace(QStringLiteral("\x7f"), QStringLiteral("\\x7f"))
                            .replace(QStringLiteral("\u0085"), QStringLiteral("\\N")) +
                        QStringLiteral("\""));
        const Run lines = runSkarvel({"--list", "--applications", hostile.root()});
        QCOMPARE(lines.exitCode, 0);
        QCOMPARE(lines.err, QString());
        const QStringList fields =
            lines.out.chopped(1).split(QLatin1Char('\t'));  // the line without its final break
        QCOMPARE(fields.size(), 5);
        QCOMPARE(fields.at(3), QStringLiteral("Evil  ]0;owned  tool  [31mred [0m   end"));
        for (const QChar c : lines.out.chopped(1)) {
            QVERIFY2(c == QLatin1Char('\t') || c.category() != QChar::Other_Control,
                     qPrintable(QString::number(c.unicode(), 16)));
        }

        const Run json = runSkarvel({"--list", "--json", "--applications", hostile.root()});
        QCOMPARE(json.exitCode, 0);
        QVERIFY2(json.out.contains(QStringLiteral("Evil \\u001b]0;owned\\u0007 tool")),
                 qPrintable(json.out));
        const QJsonArray array = QJsonDocument::fromJson(json.out.toUtf8()).array();
        QCOMPARE(array.at(0).toObject().value("description").toString(), description);
    }

    // Every listed application and the program itself, against a real repository found
    // through the working folder's dart_zm.env.
    void checkUpdatesJson() {
        RepositoryFixture repository;
        publishZetaOffer(repository);
        QVERIFY(repository.start());
        QTemporaryDir working;
        QVERIFY(nameRepository(working, repository.baseUrl()));

        // alpha is not published: its check fails, so the exit status is 1.
        const Run run = runSkarvel({"--check-updates", "--json", "--applications", fixture_.root()},
                                   QString(), working.path());
        QCOMPARE(run.exitCode, 1);
        const QJsonArray array = QJsonDocument::fromJson(run.out.toUtf8()).array();
        QCOMPARE(array.size(), 3);
        const QJsonObject alpha = array.at(0).toObject();
        QCOMPARE(alpha.keys(), (QStringList{"error", "installed", "installer", "latest", "name",
                                            "offered", "signed", "skipped"}));
        QCOMPARE(alpha.value("name").toString(), QStringLiteral("alpha"));
        QVERIFY(alpha.value("latest").isNull());
        QVERIFY(alpha.value("error").toString().contains(QStringLiteral("404")));
        const QJsonObject zeta = array.at(1).toObject();
        QCOMPARE(zeta.value("installed").toString(), QStringLiteral("1.2.0+7"));
        QCOMPARE(zeta.value("latest").toString(), QStringLiteral("1.3.0"));
        QVERIFY(zeta.value("offered").toBool());
        QVERIFY(zeta.value("installer")
                    .toString()
                    .startsWith(QStringLiteral("Viewer - media manager Installer")));
        QVERIFY(zeta.value("error").isNull());
        // No key in this build nor in dart_zm.env: installers are not signature-checked.
        QVERIFY(zeta.value("signed").isNull());
        const QJsonObject self = array.at(2).toObject();
        QCOMPARE(self.value("name").toString(), QStringLiteral("skarvel"));
        QCOMPARE(self.value("installed").toString(), QStringLiteral("1.1.19"));
        QCOMPARE(self.value("latest").toString(), QStringLiteral("1.1.19"));
        QVERIFY(!self.value("offered").toBool());
        QVERIFY(self.value("installer").isNull());
        // No usage record from the command line.
        QVERIFY(repository.records().isEmpty());

        // Lines: the program itself last.
        const Run lines = runSkarvel({"--check-updates", "--applications", fixture_.root()},
                                     QString(), working.path());
        const QStringList rows = lines.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QCOMPARE(rows.size(), 3);
        QVERIFY(rows.at(0).startsWith(QStringLiteral("alpha\t0.1.0\t-\t-\tfailed: ")));
        QVERIFY(rows.at(1).endsWith(QStringLiteral("\toffered")));
        QCOMPARE(rows.at(2), QStringLiteral("skarvel\t1.1.19\t1.1.19\t-\t-"));
    }

    // A version skipped in the window is reported as skipped and not as offered; a newer
    // version than the skipped one, another package's skip or an unusable value leave the
    // offer as it is.
    void checkUpdatesSkipped_data() {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<bool>("skipped");
        QTest::addColumn<QString>("outcome");
        QTest::newRow("the offered version") << R"({"zeta":"1.3.0"})" << true << "skipped";
        QTest::newRow("a later version") << R"({"zeta":"2.0.0"})" << true << "skipped";
        QTest::newRow("an older version") << R"({"zeta":"1.2.5"})" << false << "offered";
        QTest::newRow("another package")
            << R"({"alpha":"9.0.0","skarvel":"9.0.0"})" << false << "offered";
        QTest::newRow("not JSON") << R"({"zeta":)" << false << "offered";
        QTest::newRow("not a text") << R"({"zeta":1.3})" << false << "offered";
    }
    void checkUpdatesSkipped() {
        QFETCH(QString, stored);
        QFETCH(bool, skipped);
        QFETCH(QString, outcome);
        RepositoryFixture repository;
        publishZetaOffer(repository);
        QVERIFY(repository.start());
        QTemporaryDir working;
        QVERIFY(nameRepository(working, repository.baseUrl()));
        // Where the program keeps its settings, in this test's home.
        QSettings settings(QStringLiteral("Zelmor"), QStringLiteral("skarvel"));
        settings.setValue(QStringLiteral("updates.skipped"), stored);
        settings.sync();
        const auto forget = qScopeGuard([&settings] {
            settings.remove(QStringLiteral("updates.skipped"));
            settings.sync();
        });

        const Run lines = runSkarvel({"--check-updates", "--applications", fixture_.root()},
                                     QString(), working.path());
        const QStringList rows = lines.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QCOMPARE(rows.size(), 3);
        QVERIFY2(rows.at(1).startsWith(QStringLiteral("zeta\t1.2.0+7\t1.3.0\t")),
                 qPrintable(rows.at(1)));
        QVERIFY2(rows.at(1).endsWith(QLatin1Char('\t') + outcome), qPrintable(rows.at(1)));
        QCOMPARE(rows.at(2), QStringLiteral("skarvel\t1.1.19\t1.1.19\t-\t-"));

        const Run json =
            runSkarvel({"--check-updates", "--json", "--applications", fixture_.root()}, QString(),
                       working.path());
        const QJsonArray array = QJsonDocument::fromJson(json.out.toUtf8()).array();
        QCOMPARE(array.size(), 3);
        const QJsonObject zeta = array.at(1).toObject();
        QCOMPARE(zeta.value("name").toString(), QStringLiteral("zeta"));
        QCOMPARE(zeta.value("skipped"), QJsonValue(skipped));
        QCOMPARE(zeta.value("offered"), QJsonValue(!skipped));
        QVERIFY(zeta.value("installer").isString());
        QCOMPARE(array.at(2).toObject().value("skipped"), QJsonValue(false));
        // alpha is not published either way.
        QCOMPARE(json.exitCode, 1);
    }

    // A server that accepts and then says nothing: the run ends at the limit, with every
    // unanswered check reported as failed.
    // With a key in dart_zm.env only an installer the organisation signed is offered; one
    // signed by another key or not at all is a failed check, and a download of it fails
    // before a byte is written.
    void checkUpdatesSignatures_data() {
        QTest::addColumn<bool>("configured");
        QTest::addColumn<QString>("signedWith");
        QTest::addColumn<QJsonValue>("signedValue");
        QTest::addColumn<bool>("offered");
        QTest::addColumn<int>("exitCode");
        QTest::newRow("signed with the configured key")
            << true << "organisation" << QJsonValue(true) << true << 0;
        QTest::newRow("signed with another key")
            << true << "stranger" << QJsonValue(false) << false << 1;
        QTest::newRow("not signed") << true << "" << QJsonValue(false) << false << 1;
        QTest::newRow("no key configured")
            << false << "" << QJsonValue(QJsonValue::Null) << true << 0;
    }
    void checkUpdatesSignatures() {
        QFETCH(bool, configured);
        QFETCH(QString, signedWith);
        QFETCH(QJsonValue, signedValue);
        QFETCH(bool, offered);
        QFETCH(int, exitCode);
        QTemporaryDir keys;
        for (const char* name : {"organisation", "stranger"}) {
            const QString error = openssl_keys::makeEd25519(keys.filePath(name));
            QVERIFY2(error.isEmpty(), qPrintable(error));
        }
        RepositoryFixture repository;
        publishZetaOffer(repository);
        QVERIFY(repository.start(signedWith.isEmpty()
                                     ? QStringList()
                                     : QStringList{"--signing-key", keys.filePath(signedWith)}));
        QTemporaryDir working;
        QVERIFY(nameRepository(working, repository.baseUrl()));
        if (configured) {
            QString error;
            const QByteArray key =
                openssl_keys::rawPublicKey(keys.filePath("organisation"), &error);
            QVERIFY2(error.isEmpty(), qPrintable(error));
            QFile env(working.filePath("dart_zm.env"));
            QVERIFY(env.open(QIODevice::Append));
            env.write("INSTALLER_KEYS=" + key.toBase64() + "\n");
        }
        CatalogueFixture zetaOnly;
        zetaOnly.add(QStringLiteral("Zeta.app"), QStringLiteral("zeta"),
                     QStringLiteral("Viewer - media manager"), QStringLiteral("1.2.0+7"));

        const Run run = runSkarvel({"--check-updates", "--json", "--applications", zetaOnly.root()},
                                   QString(), working.path());
        QCOMPARE(run.exitCode, exitCode);
        const QJsonObject zeta = QJsonDocument::fromJson(run.out.toUtf8()).array().at(0).toObject();
        QCOMPARE(zeta.value("name").toString(), QStringLiteral("zeta"));
        QCOMPARE(zeta.value("signed"), signedValue);
        QCOMPARE(zeta.value("offered").toBool(), offered);
        QCOMPARE(zeta.value("latest").toString(), QStringLiteral("1.3.0"));
        if (!offered) {
            QVERIFY2(zeta.value("error").toString().contains("not signed by the organisation"),
                     qPrintable(run.out));
            const Run lines = runSkarvel({"--check-updates", "--applications", zetaOnly.root()},
                                         QString(), working.path());
            QVERIFY2(lines.out.startsWith("zeta\t1.2.0+7\t1.3.0\t-\tfailed: ") &&
                         lines.out.contains("is not signed by the organisation: "),
                     qPrintable(lines.out));
        }

        // The download from the command line takes the same road.
        const QDir downloads(QDir::home().filePath(QStringLiteral("Downloads")));
        const QStringList before = downloads.entryList(QDir::Files | QDir::Hidden);
        const Run download =
            runSkarvel({"--download", "zeta", "--json", "--applications", zetaOnly.root()},
                       QString(), working.path());
        QCOMPARE(download.exitCode, exitCode);
        const QJsonObject line = QJsonDocument::fromJson(download.out.toUtf8()).object();
        QCOMPARE(line.value("outcome").toString(),
                 offered ? QStringLiteral("saved") : QStringLiteral("failed"));
        if (offered) {
            QVERIFY(QFile::remove(line.value("file").toString()));
        } else {
            QVERIFY(line.value("error").toString().contains("not signed by the organisation"));
            QCOMPARE(line.value("version").toString(), QStringLiteral("1.3.0"));
            QVERIFY(line.value("file").isNull());
        }
        QCOMPARE(downloads.entryList(QDir::Files | QDir::Hidden), before);
    }

    void checkUpdatesTimeout() {
        RepositoryFixture repository;
        repository.publish("zeta", "1.3.0", "Viewer - media manager");
        QVERIFY(repository.start({"--stall-after", "0"}));
        QTemporaryDir working;
        QVERIFY(nameRepository(working, repository.baseUrl()));
        const Run run =
            runSkarvel({"--check-updates", "--timeout", "2", "--applications", fixture_.root()},
                       QString(), working.path());
        QCOMPARE(run.exitCode, 1);
        const QStringList rows = run.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QCOMPARE(rows.size(), 3);
        for (const QString& row : rows) {
            QVERIFY2(row.endsWith(QStringLiteral("\t-\t-\tfailed: No answer within 2 s")),
                     qPrintable(row));
        }
        QVERIFY(rows.at(1).startsWith(QStringLiteral("zeta\t1.2.0+7\t")));
    }

    // A repository that cannot be reached is one failure: one line on standard error, or one
    // JSON object, and nothing per package.
    void checkUpdatesUnreachable_data() {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("host");
        QTest::addColumn<bool>("json");
        const QString closed =
            QStringLiteral("http://127.0.0.1:%1").arg(socket_fixtures::closedPort());
        QTest::newRow("closed port") << closed << "127.0.0.1" << false;
        QTest::newRow("closed port, JSON") << closed << "127.0.0.1" << true;
        QTest::newRow("name not resolved") << "http://repository.invalid"
                                           << "repository.invalid" << false;
        QTest::newRow("name not resolved, JSON") << "http://repository.invalid"
                                                 << "repository.invalid" << true;
    }
    void checkUpdatesUnreachable() {
        QFETCH(QString, address);
        QFETCH(QString, host);
        QFETCH(bool, json);
        QTemporaryDir working;
        QVERIFY(nameRepository(working, address));
        QStringList arguments{"--check-updates", "--timeout", "20", "--applications",
                              fixture_.root()};
        if (json) {
            arguments << QStringLiteral("--json");
        }
        const Run run = runSkarvel(arguments, QString(), working.path());
        QCOMPARE(run.exitCode, 1);
        const QString prefix =
            QStringLiteral("The package repository at %1 cannot be reached: ").arg(host);
        if (json) {
            QVERIFY2(run.err.isEmpty(), qPrintable(run.err));
            QJsonParseError error{};
            const QJsonDocument document = QJsonDocument::fromJson(run.out.toUtf8(), &error);
            QCOMPARE(error.error, QJsonParseError::NoError);
            QVERIFY(document.isObject());
            const QJsonObject object = document.object();
            QCOMPARE(object.keys(), (QStringList{"reachable", "reason", "repository"}));
            QCOMPARE(object.value("repository").toString(), address);
            QCOMPARE(object.value("reachable"), QJsonValue(false));
            QVERIFY(!object.value("reason").toString().isEmpty());
        } else {
            QVERIFY2(run.out.isEmpty(), qPrintable(run.out));
            QCOMPARE(run.err.count(QLatin1Char('\n')), 1);
            QVERIFY2(run.err.startsWith(QStringLiteral("skarvel: ") + prefix), qPrintable(run.err));
        }
    }

    // A user name and password in PUBLISH_TO are used for the requests and printed nowhere:
    // not in the lines, the JSON or on standard error, whether the server answers or not.
    void checkUpdatesHidesCredentials_data() {
        QTest::addColumn<bool>("listens");
        QTest::newRow("the repository answers") << true;
        QTest::newRow("nothing listens") << false;
    }
    void checkUpdatesHidesCredentials() {
        QFETCH(bool, listens);
        RepositoryFixture repository;
        publishZetaOffer(repository);
        int port = socket_fixtures::closedPort();
        if (listens) {
            QVERIFY(repository.start());
            port = QUrl(repository.baseUrl()).port();
        }
        QTemporaryDir working;
        QVERIFY(
            nameRepository(working, QStringLiteral("http://deploy:s3cret@127.0.0.1:%1").arg(port)));

        for (const bool json : {false, true}) {
            QStringList arguments{"--check-updates", "--timeout", "20", "--applications",
                                  fixture_.root()};
            if (json) {
                arguments << QStringLiteral("--json");
            }
            const Run run = runSkarvel(arguments, QString(), working.path());
            // alpha is not published, so some check always fails and names the address.
            QCOMPARE(run.exitCode, 1);
            QVERIFY2(run.out.contains(QStringLiteral("127.0.0.1")) ||
                         run.err.contains(QStringLiteral("127.0.0.1")),
                     qPrintable(run.out + run.err));
            for (const QString& text : {run.out, run.err}) {
                QVERIFY2(!text.contains(QStringLiteral("s3cret")), qPrintable(text));
                QVERIFY2(!text.contains(QStringLiteral("deploy")), qPrintable(text));
            }
            if (listens && !json) {
                // The credentials did not stop the requests: zeta's update is found.
                QVERIFY2(run.out.contains(QStringLiteral("\toffered\n")), qPrintable(run.out));
            }
        }
    }

    // A libcurl that cannot serve, found first through LD_LIBRARY_PATH: each check fails with
    // the reason and the run ends as usual, with 1; the listing needs no network and works.
    void withoutAUsableLibcurl_data() {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("reason");
        QTest::newRow("too old") << FAKE_CURL_OLD_DIR << "libcurl.so.4 is version 7.84.0";
        QTest::newRow("a function missing")
            << FAKE_CURL_PARTIAL_DIR << "libcurl.so.4 has no curl_mime_init";
    }
    void withoutAUsableLibcurl() {
#ifndef Q_OS_LINUX
        QSKIP("The stand-in library is put first with LD_LIBRARY_PATH");
#endif
        QFETCH(QString, folder);
        QFETCH(QString, reason);
        QTemporaryDir working;
        QVERIFY(nameRepository(working, QStringLiteral("http://127.0.0.1:9")));

        struct LibraryPath {
            QByteArray before = qgetenv("LD_LIBRARY_PATH");
            bool wasSet = qEnvironmentVariableIsSet("LD_LIBRARY_PATH");
            ~LibraryPath() {
                wasSet ? qputenv("LD_LIBRARY_PATH", before) : qunsetenv("LD_LIBRARY_PATH");
            }
        } restore;
        qputenv("LD_LIBRARY_PATH", QFile::encodeName(folder));
        const Run check =
            runSkarvel({"--check-updates", "--json", "--applications", fixture_.root()}, QString(),
                       working.path());
        const Run list = runSkarvel({"--list", "--applications", fixture_.root()});

        const QString needed = QStringLiteral("libcurl 7.85.0 or later is needed: ") + reason;
        QCOMPARE(check.exitCode, 1);
        QVERIFY2(check.err.contains(needed), qPrintable(check.err));
        const QJsonArray array = QJsonDocument::fromJson(check.out.toUtf8()).array();
        QCOMPARE(array.size(), 3);
        for (const QJsonValue& value : array) {
            const QString error = value.toObject().value("error").toString();
            QVERIFY2(error.startsWith(QStringLiteral("GET http://127.0.0.1:9/")) &&
                         error.endsWith(QStringLiteral(": ") + needed),
                     qPrintable(error));
            QVERIFY(value.toObject().value("latest").isNull());
        }
        QCOMPARE(list.exitCode, 0);
        QCOMPARE(list.out.count(QLatin1Char('\n')), 2);
    }

    void helpAndVersion() {
        const Run version = runSkarvel({"--version"});
        QCOMPARE(version.exitCode, 0);
        QCOMPARE(version.out, QStringLiteral("Version 1.1.19\nBuild 2026-09-29 - 05:46:52\n"));
        const Run help = runSkarvel({"--help"});
        QCOMPARE(help.exitCode, 0);
        QVERIFY(help.out.startsWith(QStringLiteral("Usage: skarvel")));
        QVERIFY(help.out.contains(QStringLiteral("--list")));
        for (const char* option : {"--download NAME...", "--download-all", "--open"}) {
            QVERIFY2(help.out.contains(QLatin1String(option)), option);
        }
    }
};

SKARVEL_TEST_GUILESS_MAIN(TestCommandLine)
#include "test_command_line.moc"
