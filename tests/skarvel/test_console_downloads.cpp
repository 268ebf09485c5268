#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSettings>
#include <QStandardPaths>
#include <QtTest>

#include <sys/stat.h>
#include <sys/types.h>

#include <csignal>
#include <memory>

#include "catalogue_fixture.h"
#include "models/download_model.h"
#include "pkg_platform/services/partial_download.h"
#include "repository_fixture.h"
#include "skarvel_test_main.h"
#include "socket_fixtures.h"
#include "vo/app_info.h"

using skarvel::AppInfo;
using skarvel::DownloadModel;

namespace {

struct Run {
    int exitCode;
    QString out;
    QString err;
};

// An installed application and what the repository has of it.
struct Package {
    const char* name;
    const char* description;
    const char* installed;
    const char* published;
    bool installer;
};

const Package kPackages[] = {
    {"zeta", "Viewer - media manager", "1.2.0+7", "1.3.0", true},
    {"alpha", "Finance - ledger", "0.1.0", "0.2.0", true},
    {"beta", "Tools - beta", "2.0.0", "2.0.0", true},
    {"gamma", "Tools - gamma", "1.0.0", "1.1.0", true},
    {"delta", "Tools - delta", "1.0.0", "1.5.0", false},
};

const Package& package(const QString& name) {
    for (const Package& known : kPackages) {
        if (name == QLatin1String(known.name)) {
            return known;
        }
    }
    qFatal("no such package");
}

QString downloads() {
    return QDir::home().filePath(QStringLiteral("Downloads"));
}

QByteArray readFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Everything in the Downloads folder, hidden files too.
QStringList downloadsListing() {
    return QDir(downloads())
        .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                   QDir::Name);
}

// The installer this machine downloads for the package's published version.
QString installerName(const QString& name) {
    const Package& known = package(name);
    return DownloadModel::installerFileName(
        AppInfo(QStringLiteral("/x"), QColor(Qt::blue), QString::fromUtf8(known.description),
                known.name, QString::fromUtf8(known.installed)),
        QString::fromUtf8(known.published));
}

QString targetOf(const QString& name) {
    return QDir(downloads()).filePath(installerName(name));
}

QString partOf(const QString& name) {
    return pkg_platform::PartialDownload::partPath(targetOf(name));
}

// Distinct bytes for each package, of the given size.
QByteArray contentOf(const QString& name, int bytes) {
    QByteArray content = name.toUtf8() + " installer ";
    while (content.size() < bytes) {
        content += QByteArray::number(content.size()) + ' ';
    }
    return content.left(bytes);
}

QString sha256Of(const QByteArray& bytes) {
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

// A repository with every package of kPackages, installers of the given size.
struct Repository {
    RepositoryFixture fixture;
    QTemporaryDir logs;
    QTemporaryDir working;
    int bytes;

    explicit Repository(int installerBytes = 300, const QString& description = QString())
        : bytes(installerBytes) {
        for (const Package& known : kPackages) {
            // The repository's own description may differ from the installed one.
            const QString published =
                description.isEmpty() ? QString::fromUtf8(known.description) : description;
            fixture.publish(known.name, known.published, published);
            if (known.installer) {
                fixture.addInstallers(known.name, known.published, published,
                                      contentOf(known.name, bytes));
            }
        }
    }

    bool start(const QStringList& faults = {}) {
        return fixture.start(faults + QStringList{"--access-log", accessLog()}) &&
               nameInEnvironment(fixture.baseUrl());
    }

    // The address the program finds in the working folder's dart_zm.env.
    bool nameInEnvironment(const QString& address) {
        return writeFile(working.filePath("dart_zm.env"),
                         ("PUBLISH_TO=" + address + "\n").toUtf8());
    }

    QString accessLog() const { return logs.filePath(QStringLiteral("access.log")); }

    // Every request: method, target and Range ("-" when none).
    QStringList requests() const {
        return QString::fromUtf8(readFile(accessLog())).split(u'\n', Qt::SkipEmptyParts);
    }

    // The installer transfers asked for.
    QStringList transfers(const QString& name) const {
        return requests().filter(QStringLiteral("GET /installers/%1/").arg(name));
    }
};

// The report lines by package: the tab-separated fields.
QMap<QString, QStringList> linesByName(const QString& out) {
    QMap<QString, QStringList> lines;
    for (const QString& line : out.split(u'\n', Qt::SkipEmptyParts)) {
        const QStringList fields = line.split(u'\t');
        lines.insert(fields.first(), fields);
    }
    return lines;
}

// The JSON Lines by package; an entry "" holds what did not parse as one object per line.
QMap<QString, QJsonObject> objectsByName(const QString& out) {
    QMap<QString, QJsonObject> objects;
    for (const QString& line : out.split(u'\n', Qt::SkipEmptyParts)) {
        QJsonParseError error{};
        const QJsonDocument document = QJsonDocument::fromJson(line.toUtf8(), &error);
        if (error.error != QJsonParseError::NoError || !document.isObject()) {
            objects.insert(QString(), QJsonObject{{QStringLiteral("line"), line}});
            continue;
        }
        objects.insert(document.object().value(QStringLiteral("name")).toString(),
                       document.object());
    }
    return objects;
}

const QStringList kReportKeys{"bytes", "error", "file", "name", "outcome", "sha256", "version"};

}  // namespace

class TestConsoleDownloads : public QObject {
    Q_OBJECT

    CatalogueFixture catalogue_;
    QTemporaryDir tools_;

    // Stand-ins for every opener the desktop could run: each only writes down that it ran.
    QString openerLog() const { return tools_.filePath(QStringLiteral("opened.log")); }

    QProcessEnvironment environment(const QMap<QString, QString>& extra = {}) const {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        for (const char* name :
             {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "SKARVEL_APPLICATIONS_DIR"}) {
            environment.remove(QString::fromLatin1(name));
        }
        environment.insert(QStringLiteral("PATH"), tools_.filePath(QStringLiteral("bin")) + u':' +
                                                       environment.value(QStringLiteral("PATH")));
        for (auto it = extra.cbegin(); it != extra.cend(); ++it) {
            environment.insert(it.key(), it.value());
        }
        return environment;
    }

    std::unique_ptr<QProcess> start(const QStringList& arguments, const Repository& repository,
                                    const QMap<QString, QString>& extra = {}) const {
        auto process = std::make_unique<QProcess>();
        process->setProcessEnvironment(environment(extra));
        process->setWorkingDirectory(repository.working.path());
        process->start(QStringLiteral(SKARVEL_EXECUTABLE),
                       arguments.contains(QStringLiteral("--applications"))
                           ? arguments
                           : arguments + QStringList{"--applications", catalogue_.root()});
        if (!process->waitForStarted(20000)) {
            qFatal("skarvel did not start");
        }
        return process;
    }

    static Run finish(QProcess& process) {
        if (!process.waitForFinished(90000)) {
            qFatal("skarvel did not finish");
        }
        return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
                QString::fromUtf8(process.readAllStandardOutput()),
                QString::fromUtf8(process.readAllStandardError())};
    }

    Run run(const QStringList& arguments, const Repository& repository,
            const QMap<QString, QString>& extra = {}) const {
        auto process = start(arguments, repository, extra);
        return finish(*process);
    }

    static void skip(const QString& name, const QString& version) {
        QSettings settings(QStringLiteral("Zelmor"), QStringLiteral("skarvel"));
        settings.setValue(QStringLiteral("updates.skipped"),
                          QStringLiteral("{\"%1\":\"%2\"}").arg(name, version));
        settings.sync();
    }

private slots:
    void initTestCase() {
        for (const Package& known : kPackages) {
            const QString name = QString::fromUtf8(known.name);
            catalogue_.add(name + QStringLiteral(".app"), name,
                           QString::fromUtf8(known.description),
                           QString::fromUtf8(known.installed));
        }
        // The same package in a second bundle: still one download.
        catalogue_.add(QStringLiteral("Zeta Copy.app"), QStringLiteral("zeta"),
                       QStringLiteral("Viewer - media manager"), QStringLiteral("1.2.0+7"));
        QVERIFY(QDir().mkpath(tools_.filePath(QStringLiteral("bin"))));
        for (const char* opener : {"xdg-open", "gio", "gnome-open", "kde-open", "kde-open5",
                                   "kfmclient", "exo-open", "open"}) {
            const QString path = tools_.filePath(QStringLiteral("bin/") + QLatin1String(opener));
            QVERIFY(writeFile(path, QStringLiteral("#!/bin/sh\necho \"%1 $*\" >> '%2'\n")
                                        .arg(QLatin1String(opener), openerLog())
                                        .toUtf8()));
            QVERIFY(QFile::setPermissions(path,
                                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        }
    }

    void init() {
        QDir(downloads()).removeRecursively();
        QVERIFY(QDir().mkpath(downloads()));
        QFile::remove(openerLog());
        QSettings settings(QStringLiteral("Zelmor"), QStringLiteral("skarvel"));
        settings.remove(QStringLiteral("updates.skipped"));
        settings.sync();
    }

    // One package, saved: the repository's bytes, reported on standard output (a line or a
    // JSON object) and, standard error not being a terminal, in two plain lines; nothing
    // opened it.
    void savesOnePackage_data() {
        QTest::addColumn<bool>("json");
        QTest::newRow("lines") << false;
        QTest::newRow("JSON") << true;
    }
    void savesOnePackage() {
        QFETCH(bool, json);
        Repository repository;
        QVERIFY(repository.start());
        QStringList arguments{"--download", "zeta"};
        if (json) {
            arguments << QStringLiteral("--json");
        }
        const Run result = run(arguments, repository);
        QCOMPARE(result.exitCode, 0);
        const QByteArray content = contentOf(QStringLiteral("zeta"), repository.bytes);
        const QString target = targetOf(QStringLiteral("zeta"));
        QCOMPARE(readFile(target), content);
        QCOMPARE(downloadsListing(), QStringList{installerName(QStringLiteral("zeta"))});
        if (json) {
            QCOMPARE(result.out.count(u'\n'), 1);
            const QJsonObject object = objectsByName(result.out).value(QStringLiteral("zeta"));
            QCOMPARE(object.keys(), kReportKeys);
            QCOMPARE(object.value("version").toString(), QStringLiteral("1.3.0"));
            QCOMPARE(object.value("file").toString(), target);
            QCOMPARE(object.value("bytes").toInteger(), qint64(content.size()));
            QCOMPARE(object.value("sha256").toString(), sha256Of(content));
            QCOMPARE(object.value("outcome").toString(), QStringLiteral("saved"));
            QVERIFY(object.value("error").isNull());
        } else {
            QCOMPARE(result.out, QStringLiteral("zeta\t1.3.0\t%1\tsaved\n").arg(target));
        }
        QCOMPARE(result.err, QStringLiteral("Downloading zeta 1.3.0: %1\n"
                                            "Saved zeta 1.3.0: %2 (300 B)\n")
                                 .arg(installerName(QStringLiteral("zeta")), target));
        QVERIFY2(!QFile::exists(openerLog()), readFile(openerLog()).constData());
        // Only the package named is checked (not the program itself), and no use is recorded.
        QCOMPARE(repository.requests().filter(QStringLiteral("GET /api/packages/")),
                 QStringList{QStringLiteral("GET /api/packages/zeta -")});
        QVERIFY(repository.fixture.records().isEmpty());
    }

    // --open needs the desktop: without a display the installer is saved (no failure) and the
    // reason says why it was not opened; with one (here the offscreen platform, which cannot
    // open files) the system is asked and says no. No opener runs either way.
    void openWithoutTheDesktop_data() {
        QTest::addColumn<QString>("display");
        QTest::addColumn<QString>("reason");
        QTest::newRow("no display")
            << ""
            << "not opened: there is no display to open it on (neither DISPLAY nor "
               "WAYLAND_DISPLAY is set)";
        QTest::newRow("a display that cannot open files")
            << ":99"
            << "not opened: the system could not open it";
    }
    void openWithoutTheDesktop() {
        QFETCH(QString, display);
        QFETCH(QString, reason);
        Repository repository;
        QVERIFY(repository.start());
        QMap<QString, QString> extra;
        if (!display.isEmpty()) {
            extra = {{"DISPLAY", display}, {"QT_QPA_PLATFORM", "offscreen"}};
        }
        const Run result = run({"--download", "zeta", "--open", "--json"}, repository, extra);
        QCOMPARE(result.exitCode, 0);
        const QJsonObject object = objectsByName(result.out).value(QStringLiteral("zeta"));
        QCOMPARE(object.value("outcome").toString(), QStringLiteral("saved"));
        QCOMPARE(object.value("error").toString(), reason);
        QCOMPARE(object.value("file").toString(), targetOf(QStringLiteral("zeta")));
        QVERIFY2(result.err.contains(QStringLiteral("Saved zeta 1.3.0: %1 (300 B); %2\n")
                                         .arg(targetOf(QStringLiteral("zeta")), reason)),
                 qPrintable(result.err));
        QCOMPARE(readFile(targetOf(QStringLiteral("zeta"))),
                 contentOf(QStringLiteral("zeta"), repository.bytes));
        QVERIFY2(!QFile::exists(openerLog()), readFile(openerLog()).constData());
    }

    // Every listed application: two offered ones downloaded (zeta once, though two bundles
    // hold it), the others reported and not downloaded, none of them a failure.
    void downloadAll() {
        Repository repository;
        QVERIFY(repository.start());
        skip(QStringLiteral("gamma"), QStringLiteral("1.1.0"));

        const Run lines = run({"--download-all"}, repository);
        QCOMPARE(lines.exitCode, 0);
        const QMap<QString, QStringList> byName = linesByName(lines.out);
        QCOMPARE(lines.out.count(u'\n'), 5);
        QCOMPARE(byName.value("zeta"),
                 (QStringList{"zeta", "1.3.0", targetOf(QStringLiteral("zeta")), "saved"}));
        QCOMPARE(byName.value("alpha"),
                 (QStringList{"alpha", "0.2.0", targetOf(QStringLiteral("alpha")), "saved"}));
        QCOMPARE(byName.value("beta"), (QStringList{"beta", "-", "-", "up to date"}));
        QCOMPARE(byName.value("gamma"), (QStringList{"gamma", "1.1.0", "-", "skipped"}));
        QCOMPARE(byName.value("delta"), (QStringList{"delta", "1.5.0", "-", "no installer"}));
        // Listed by name: "Finance - ledger ..." before "Viewer - media manager ...".
        QCOMPARE(downloadsListing(), (QStringList{installerName(QStringLiteral("alpha")),
                                                  installerName(QStringLiteral("zeta"))}));
        QCOMPARE(repository.transfers(QStringLiteral("zeta")).size(), 1);
        QCOMPARE(repository.transfers(QStringLiteral("gamma")), QStringList());

        // Again as JSON Lines: the installers are there already and are replaced by verified
        // ones.
        const Run json = run({"--download-all", "--json"}, repository);
        QCOMPARE(json.exitCode, 0);
        const QMap<QString, QJsonObject> objects = objectsByName(json.out);
        QCOMPARE(objects.keys(), (QStringList{"alpha", "beta", "delta", "gamma", "zeta"}));
        for (const QJsonObject& object : objects) {
            QCOMPARE(object.keys(), kReportKeys);
        }
        QCOMPARE(objects.value("alpha").value("outcome").toString(), QStringLiteral("saved"));
        QCOMPARE(objects.value("alpha").value("sha256").toString(),
                 sha256Of(contentOf(QStringLiteral("alpha"), repository.bytes)));
        QCOMPARE(objects.value("beta").value("outcome").toString(), QStringLiteral("up to date"));
        QVERIFY(objects.value("beta").value("version").isNull());
        QCOMPARE(objects.value("gamma").value("outcome").toString(), QStringLiteral("skipped"));
        QCOMPARE(objects.value("gamma").value("version").toString(), QStringLiteral("1.1.0"));
        QVERIFY(objects.value("gamma").value("file").isNull());
        QCOMPARE(objects.value("delta").value("outcome").toString(),
                 QStringLiteral("no installer"));
        QVERIFY(objects.value("delta").value("error").isNull());
        QCOMPARE(readFile(targetOf(QStringLiteral("zeta"))),
                 contentOf(QStringLiteral("zeta"), repository.bytes));
    }

    // A name that is not listed is reported and makes the exit status 1; the others go on.
    void notListed_data() {
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<bool>("zetaSaved");
        QTest::newRow("beside a listed one") << QStringList{"zeta", "nope"} << true;
        QTest::newRow("alone") << QStringList{"nope"} << false;
        QTest::newRow("twice") << QStringList{"nope", "nope"} << false;
    }
    void notListed() {
        QFETCH(QStringList, names);
        QFETCH(bool, zetaSaved);
        Repository repository;
        QVERIFY(repository.start());
        const Run result =
            run(QStringList{"--download"} + names + QStringList{"--json"}, repository);
        QCOMPARE(result.exitCode, 1);
        const QMap<QString, QJsonObject> objects = objectsByName(result.out);
        QCOMPARE(result.out.count(u'\n'), zetaSaved ? 2 : 1);
        const QJsonObject nope = objects.value(QStringLiteral("nope"));
        QCOMPARE(nope.keys(), kReportKeys);
        QCOMPARE(nope.value("outcome").toString(), QStringLiteral("not listed"));
        QVERIFY(nope.value("version").isNull());
        QVERIFY(nope.value("file").isNull());
        QCOMPARE(nope.value("error").toString(),
                 QStringLiteral("nope is not among the applications in %1").arg(catalogue_.root()));
        QCOMPARE(objects.contains(QStringLiteral("zeta")), zetaSaved);
        QCOMPARE(QFile::exists(targetOf(QStringLiteral("zeta"))), zetaSaved);
        // Nothing to check, nothing asked.
        QCOMPARE(
            QFile::exists(repository.accessLog()) && !readFile(repository.accessLog()).isEmpty(),
            zetaSaved);
    }

    // A repository that cannot be reached is one failure, reported once as --check-updates
    // does it (a line on standard error, or one JSON object), and its credentials nowhere.
    void unreachable_data() {
        QTest::addColumn<bool>("json");
        QTest::addColumn<bool>("credentials");
        QTest::newRow("lines") << false << false;
        QTest::newRow("JSON") << true << false;
        QTest::newRow("lines, credentials in the address") << false << true;
        QTest::newRow("JSON, credentials in the address") << true << true;
    }
    void unreachable() {
        QFETCH(bool, json);
        QFETCH(bool, credentials);
        Repository repository;
        const QString address = QStringLiteral("http://") +
                                (credentials ? QStringLiteral("deploy:s3cret@") : QString()) +
                                QStringLiteral("127.0.0.1:%1").arg(socket_fixtures::closedPort());
        QVERIFY(repository.nameInEnvironment(address));
        QStringList arguments{"--download-all", "--timeout", "20"};
        if (json) {
            arguments << QStringLiteral("--json");
        }
        const Run result = run(arguments, repository);
        QCOMPARE(result.exitCode, 1);
        const QString prefix =
            QStringLiteral("The package repository at 127.0.0.1 cannot be reached: ");
        if (json) {
            QVERIFY2(result.err.isEmpty(), qPrintable(result.err));
            QCOMPARE(result.out.count(u'\n'), 1);
            const QJsonObject object = QJsonDocument::fromJson(result.out.toUtf8()).object();
            QCOMPARE(object.keys(), (QStringList{"reachable", "reason", "repository"}));
            QCOMPARE(object.value("reachable"), QJsonValue(false));
            QCOMPARE(object.value("repository").toString(),
                     QStringLiteral("http://127.0.0.1:%1").arg(QUrl(address).port()));
            QVERIFY(!object.value("reason").toString().isEmpty());
        } else {
            QVERIFY2(result.out.isEmpty(), qPrintable(result.out));
            QCOMPARE(result.err.count(u'\n'), 1);
            QVERIFY2(result.err.startsWith(QStringLiteral("skarvel: ") + prefix),
                     qPrintable(result.err));
        }
        for (const QString& text : {result.out, result.err}) {
            QVERIFY2(!text.contains(QStringLiteral("s3cret")) &&
                         !text.contains(QStringLiteral("deploy")),
                     qPrintable(text));
        }
        QCOMPARE(downloadsListing(), QStringList());
    }

    // Credentials in the address are used for the requests and shown nowhere.
    void credentialsAreNotShown() {
        Repository repository;
        QVERIFY(repository.start());
        QVERIFY(repository.nameInEnvironment(QStringLiteral("http://deploy:s3cret@127.0.0.1:%1")
                                                 .arg(QUrl(repository.fixture.baseUrl()).port())));
        for (const QStringList& arguments :
             {QStringList{"--download", "zeta"}, QStringList{"--download", "zeta", "--json"}}) {
            const Run result = run(arguments, repository);
            QCOMPARE(result.exitCode, 0);
            QVERIFY2(result.out.contains(QStringLiteral("saved")), qPrintable(result.out));
            for (const QString& text : {result.out, result.err}) {
                QVERIFY2(!text.contains(QStringLiteral("s3cret")) &&
                             !text.contains(QStringLiteral("deploy")),
                         qPrintable(text));
            }
        }
    }

    // A repository that answers something other than what was asked: nothing in Downloads
    // changes, and a file of the user's with the installer's name stays as it was. An
    // installer the repository does not have is no failure; an answer that cannot be used is.
    void refusedAnswers_data() {
        QTest::addColumn<QStringList>("faults");
        QTest::addColumn<QString>("description");
        QTest::addColumn<QString>("outcome");
        QTest::addColumn<QString>("error");
        QTest::newRow("installer query 404") << QStringList{"--installer-status", "404"} << ""
                                             << "no installer"
                                             << "";
        QTest::newRow("installer query 500") << QStringList{"--installer-status", "500"} << ""
                                             << "failed"
                                             << "HTTP status 500";
        QTest::newRow("installer query not an object")
            << QStringList{"--installer-json", "[1]"} << ""
            << "no installer"
            << "";
        QTest::newRow("package query not JSON") << QStringList{"--not-json"} << ""
                                                << "failed"
                                                << "names no version";
        QTest::newRow("every answer 500") << QStringList{"--status", "500"} << ""
                                          << "failed"
                                          << "HTTP status 500";
        QTest::newRow("checksum of something else")
            << QStringList{"--sha256", sha256Of("something else")} << ""
            << "failed"
            << "Checksum mismatch";
        QTest::newRow("checksum malformed")
            << QStringList{"--sha256", "xyz"} << ""
            << "failed"
            << "The repository names a malformed SHA-256 checksum: xyz";
        QTest::newRow("answers over the size bound") << QStringList{"--large-json", "2000000"} << ""
                                                     << "failed"
                                                     << "larger than 1 MiB";
        // The check names the installer after the repository's description, the download
        // after the installed one: the repository does not confirm that one.
        QTest::newRow("installer of another name confirmed")
            << QStringList{} << "Viewer - media suite"
            << "failed"
            << "did not confirm the installer";
    }
    void refusedAnswers() {
        QFETCH(QStringList, faults);
        QFETCH(QString, description);
        QFETCH(QString, outcome);
        QFETCH(QString, error);
        Repository repository(300, description);
        QVERIFY(repository.start(faults));
        const QByteArray usersFile = QByteArrayLiteral("the user's own file of that name");
        QVERIFY(writeFile(targetOf(QStringLiteral("zeta")), usersFile));

        const Run result = run({"--download", "zeta", "--json"}, repository);
        QCOMPARE(result.exitCode, outcome == u"failed" ? 1 : 0);
        const QJsonObject object = objectsByName(result.out).value(QStringLiteral("zeta"));
        QCOMPARE(object.value("outcome").toString(), outcome);
        QVERIFY(object.value("file").isNull());
        QVERIFY(object.value("sha256").isNull());
        if (outcome == u"failed") {
            QVERIFY2(object.value("error").toString().contains(error),
                     qPrintable(object.value("error").toString()));
            // A download that began ends in one line of its own on standard error; the
            // download path does not print its error a second time.
            if (result.err.contains(QStringLiteral("Downloading zeta 1.3.0: "))) {
                QVERIFY2(result.err.contains(QStringLiteral("\nFailed zeta 1.3.0: ") +
                                             object.value("error").toString() + u'\n'),
                         qPrintable(result.err));
                QVERIFY2(!result.err.split(u'\n').contains(object.value("error").toString()),
                         qPrintable(result.err));
            }
        } else {
            QVERIFY(object.value("error").isNull());
        }
        QCOMPARE(readFile(targetOf(QStringLiteral("zeta"))), usersFile);
        QCOMPARE(downloadsListing(), QStringList{installerName(QStringLiteral("zeta"))});
    }

    // Something in place of the installer or of its partial file. A verified installer
    // replaces a link or a FIFO of its name (never writing through it); a failed download
    // leaves either as it was; a FIFO named like the partial file is not ours and is never
    // opened for writing.
    void somethingInThePlace_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("partial");
        QTest::addColumn<QStringList>("faults");
        QTest::addColumn<QString>("outcome");
        const QStringList badChecksum{"--sha256", sha256Of("something else")};
        QTest::newRow("a link, saved") << "link" << false << QStringList{} << "saved";
        QTest::newRow("a link, failed") << "link" << false << badChecksum << "failed";
        QTest::newRow("a FIFO, saved") << "fifo" << false << QStringList{} << "saved";
        QTest::newRow("a FIFO, failed") << "fifo" << false << badChecksum << "failed";
        QTest::newRow("a FIFO as the partial file") << "fifo" << true << QStringList{} << "failed";
        QTest::newRow("a link as the partial file") << "link" << true << QStringList{} << "failed";
    }
    void somethingInThePlace() {
        QFETCH(QString, kind);
        QFETCH(bool, partial);
        QFETCH(QStringList, faults);
        QFETCH(QString, outcome);
        Repository repository;
        QVERIFY(repository.start(faults));
        QTemporaryDir elsewhere;
        const QString usersFile = elsewhere.filePath(QStringLiteral("keep.txt"));
        QVERIFY(writeFile(usersFile, "the user's own file"));
        const QString name =
            partial ? partOf(QStringLiteral("zeta")) : targetOf(QStringLiteral("zeta"));
        if (kind == u"link") {
            QVERIFY(QFile::link(usersFile, name));
        } else {
            QCOMPARE(::mkfifo(QFile::encodeName(name).constData(), 0600), 0);
        }

        const Run result = run({"--download", "zeta", "--json"}, repository);
        const QJsonObject object = objectsByName(result.out).value(QStringLiteral("zeta"));
        QCOMPARE(object.value("outcome").toString(), outcome);
        QCOMPARE(result.exitCode, outcome == u"saved" ? 0 : 1);
        QCOMPARE(readFile(usersFile), QByteArray("the user's own file"));
        const QFileInfo target(targetOf(QStringLiteral("zeta")));
        const QFileInfo inPlace(name);
        if (outcome == u"saved") {
            QVERIFY(!target.isSymLink());
            QVERIFY(target.isFile());
            QCOMPARE(readFile(target.filePath()),
                     contentOf(QStringLiteral("zeta"), repository.bytes));
        } else {
            QVERIFY(!partial || !target.exists());
            if (kind == u"link") {
                QVERIFY(inPlace.isSymLink());
                QCOMPARE(inPlace.symLinkTarget(), usersFile);
            } else {
                struct stat status {};
                QCOMPARE(::lstat(QFile::encodeName(name).constData(), &status), 0);
                QVERIFY(S_ISFIFO(status.st_mode));
            }
        }
    }

    // A Downloads folder that is missing is made; a file in its place fails the download.
    void downloadsFolder_data() {
        QTest::addColumn<bool>("fileInItsPlace");
        QTest::newRow("missing") << false;
        QTest::newRow("a file in its place") << true;
    }
    void downloadsFolder() {
        QFETCH(bool, fileInItsPlace);
        Repository repository;
        QVERIFY(repository.start());
        QVERIFY(QDir(downloads()).removeRecursively());
        if (fileInItsPlace) {
            QVERIFY(writeFile(downloads(), "not a folder"));
        }
        const Run result = run({"--download", "zeta", "--json"}, repository);
        const QJsonObject object = objectsByName(result.out).value(QStringLiteral("zeta"));
        if (fileInItsPlace) {
            QCOMPARE(result.exitCode, 1);
            QCOMPARE(object.value("outcome").toString(), QStringLiteral("failed"));
            QVERIFY2(object.value("error").toString().contains(QStringLiteral("Downloads")),
                     qPrintable(object.value("error").toString()));
            QCOMPARE(readFile(downloads()), QByteArray("not a folder"));
            QVERIFY(QFile::remove(downloads()));
        } else {
            QCOMPARE(result.exitCode, 0);
            QCOMPARE(object.value("outcome").toString(), QStringLiteral("saved"));
            QCOMPARE(readFile(targetOf(QStringLiteral("zeta"))),
                     contentOf(QStringLiteral("zeta"), repository.bytes));
        }
    }

    // A transfer cut short fails and keeps what arrived; the next run continues it with a
    // Range request.
    void resumesAfterACut() {
        Repository repository(64 * 1024);
        QVERIFY(repository.start({"--fail-once-at", "20000"}));
        const Run cut = run({"--download", "zeta"}, repository);
        QCOMPARE(cut.exitCode, 1);
        QVERIFY2(cut.out.startsWith(QStringLiteral("zeta\t1.3.0\t-\tfailed: ")),
                 qPrintable(cut.out));
        QVERIFY2(cut.err.contains(QStringLiteral("Failed zeta 1.3.0: ")), qPrintable(cut.err));
        QVERIFY(!QFile::exists(targetOf(QStringLiteral("zeta"))));
        QVERIFY(QFileInfo(partOf(QStringLiteral("zeta"))).size() > 0);

        const Run resumed = run({"--download", "zeta"}, repository);
        QCOMPARE(resumed.exitCode, 0);
        QCOMPARE(readFile(targetOf(QStringLiteral("zeta"))),
                 contentOf(QStringLiteral("zeta"), repository.bytes));
        QCOMPARE(downloadsListing(), QStringList{installerName(QStringLiteral("zeta"))});
        const QStringList transfers = repository.transfers(QStringLiteral("zeta"));
        QCOMPARE(transfers.size(), 2);
        QVERIFY2(transfers.first().endsWith(QStringLiteral(" -")), qPrintable(transfers.first()));
        QVERIFY2(transfers.last().contains(QStringLiteral(" bytes=")),
                 qPrintable(transfers.last()));
    }

    // Ctrl+C (or SIGTERM) during slow downloads: every package not ended is cancelled, the
    // running ones keep what they received, the installer is not there, the exit status says
    // which signal; the next run continues from the partial file.
    void interrupted_data() {
        QTest::addColumn<int>("signal");
        QTest::addColumn<int>("exitCode");
        QTest::newRow("Ctrl+C") << SIGINT << 130;
        QTest::newRow("SIGTERM") << SIGTERM << 143;
    }
    void interrupted() {
        QFETCH(int, signal);
        QFETCH(int, exitCode);
        Repository repository(40 * 1024);
        QVERIFY(repository.start({"--slow-download"}));
        // Three offered: two run, one waits.
        auto process = start({"--download", "zeta", "alpha", "gamma", "--json"}, repository);
        const QString part = partOf(QStringLiteral("zeta"));
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(part).size() >= 8 * 1024, 60000);
        QCOMPARE(::kill(pid_t(process->processId()), signal), 0);
        const Run stopped = finish(*process);
        QCOMPARE(stopped.exitCode, exitCode);
        const QMap<QString, QJsonObject> objects = objectsByName(stopped.out);
        QCOMPARE(objects.keys(), (QStringList{"alpha", "gamma", "zeta"}));
        for (const QJsonObject& object : objects) {
            QCOMPARE(object.value("outcome").toString(), QStringLiteral("cancelled"));
            QCOMPARE(object.value("error").toString(), QStringLiteral("interrupted"));
            QVERIFY(object.value("file").isNull());
        }
        // Two had started (a plain line each on standard error), the third had not.
        QCOMPARE(stopped.err.count(QStringLiteral("Downloading ")), 2);
        QCOMPARE(stopped.err.count(QStringLiteral("Cancelled ")), 2);
        QVERIFY(!QFile::exists(targetOf(QStringLiteral("zeta"))));
        const qint64 held = QFileInfo(part).size();
        QVERIFY(held >= 8 * 1024);
        QVERIFY(!QFile::exists(pkg_platform::PartialDownload::lockPath(targetOf("zeta"))));

        const Run resumed = run({"--download", "zeta"}, repository);
        QCOMPARE(resumed.exitCode, 0);
        QCOMPARE(readFile(targetOf(QStringLiteral("zeta"))),
                 contentOf(QStringLiteral("zeta"), repository.bytes));
        const QStringList transfers = repository.transfers(QStringLiteral("zeta"));
        QCOMPARE(transfers.size(), 2);
        QVERIFY2(transfers.last().endsWith(QStringLiteral(" bytes=%1-").arg(held)),
                 qPrintable(transfers.last()));
        QVERIFY(!QFile::exists(part));
    }

    // Ctrl+C while the repository has not answered the checks yet: each package named is
    // cancelled at once, nothing is downloaded.
    void interruptedWhileChecking() {
        Repository repository;
        QVERIFY(repository.start({"--delay-ms", "60000"}));
        auto process = start({"--download", "zeta", "alpha", "--json"}, repository);
        QTRY_VERIFY_WITH_TIMEOUT(
            repository.requests().contains(QStringLiteral("GET /api/packages/alpha -")), 60000);
        QCOMPARE(::kill(pid_t(process->processId()), SIGINT), 0);
        const Run stopped = finish(*process);
        QCOMPARE(stopped.exitCode, 130);
        const QMap<QString, QJsonObject> objects = objectsByName(stopped.out);
        QCOMPARE(objects.keys(), (QStringList{"alpha", "zeta"}));
        for (const QJsonObject& object : objects) {
            QCOMPARE(object.value("outcome").toString(), QStringLiteral("cancelled"));
            QCOMPARE(object.value("error").toString(), QStringLiteral("interrupted"));
        }
        QVERIFY2(stopped.err.isEmpty(), qPrintable(stopped.err));
        QCOMPARE(downloadsListing(), QStringList());
    }

    // Two runs at once on the same installer: the second finds it being written and fails
    // with that reason, without touching it; the first ends with the one verified file.
    void twoRunsAtOnce() {
        Repository repository(30 * 1024);
        QVERIFY(repository.start({"--slow-download"}));
        auto first = start({"--download", "zeta", "--json"}, repository);
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(partOf(QStringLiteral("zeta"))).size() > 0, 60000);
        const Run second = run({"--download", "zeta", "--json"}, repository);
        const Run done = finish(*first);

        QCOMPARE(second.exitCode, 1);
        const QJsonObject refused = objectsByName(second.out).value(QStringLiteral("zeta"));
        QCOMPARE(refused.value("outcome").toString(), QStringLiteral("failed"));
        QVERIFY2(refused.value("error").toString().endsWith(
                     QStringLiteral("is already being downloaded")),
                 qPrintable(refused.value("error").toString()));
        QCOMPARE(done.exitCode, 0);
        const QJsonObject saved = objectsByName(done.out).value(QStringLiteral("zeta"));
        QCOMPARE(saved.value("outcome").toString(), QStringLiteral("saved"));
        const QByteArray content = contentOf(QStringLiteral("zeta"), repository.bytes);
        QCOMPARE(readFile(targetOf(QStringLiteral("zeta"))), content);
        QCOMPARE(saved.value("sha256").toString(), sha256Of(content));
        QCOMPARE(downloadsListing(), QStringList{installerName(QStringLiteral("zeta"))});
    }

    // On a terminal (a pseudo-terminal from script(1)): the progress is drawn again in place
    // and the finished download's line ends with its outcome.
    void progressOnATerminal() {
        const QString script = QStandardPaths::findExecutable(QStringLiteral("script"));
        if (script.isEmpty()) {
            QSKIP("script(1) is not installed");
        }
        Repository repository(20 * 1024);
        QVERIFY(repository.start({"--slow-download"}));
        QProcess process;
        process.setProcessEnvironment(environment({{"COLUMNS", "100"}}));
        process.setWorkingDirectory(repository.working.path());
        const QString command = QStringLiteral("'%1' --download zeta --applications '%2'")
                                    .arg(QStringLiteral(SKARVEL_EXECUTABLE), catalogue_.root());
        process.start(script, {"-qec", command, "/dev/null"});
        QVERIFY(process.waitForFinished(90000));
        QCOMPARE(process.exitCode(), 0);
        const QString screen = QString::fromUtf8(process.readAllStandardOutput());
        // Drawn over in place: back to the line's start, the line erased, the cursor moved up.
        QVERIFY2(screen.contains(QStringLiteral("\r\x1b[2Kzeta  ")), qPrintable(screen));
        QVERIFY2(screen.contains(QStringLiteral("\x1b[1A")), qPrintable(screen));
        QVERIFY2(screen.contains(QRegularExpression(
                     QStringLiteral("zeta  \\[[#.]+\\] +\\d+% +[\\d.]+ [KiB ]+/ +20 KiB"))),
                 qPrintable(screen));
        QVERIFY2(screen.contains(QStringLiteral("zeta 1.3.0  saved  %1 (20 KiB)")
                                     .arg(targetOf(QStringLiteral("zeta")))),
                 qPrintable(screen));
        // No plain lines there.
        QVERIFY(!screen.contains(QStringLiteral("Downloading zeta")));
        QCOMPARE(readFile(targetOf(QStringLiteral("zeta"))),
                 contentOf(QStringLiteral("zeta"), repository.bytes));
    }

    // Unusable lines exit 2 before anything is asked; a folder that cannot be listed exits 1.
    void refusedLines_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("message");
        QTest::newRow("--download without a name")
            << QStringList{"--download"} << 2
            << "skarvel: --download needs the names of the packages to download.\n"
               "Try 'skarvel --help'.\n";
        QTest::newRow("a name without --download")
            << QStringList{"zeta"} << 2 << "skarvel: Unexpected argument 'zeta'.\n";
        QTest::newRow("--download-all with a name")
            << QStringList{"--download-all", "zeta"} << 2
            << "skarvel: --download-all takes no names ('zeta'); --download NAME... downloads "
               "the packages named.\n";
        QTest::newRow("--download with --download-all")
            << QStringList{"--download", "zeta", "--download-all"} << 2
            << "skarvel: --download and --download-all do not go together.\n";
        QTest::newRow("--download with --list") << QStringList{"--download", "zeta", "--list"} << 2
                                                << "--list and --download do not go together.";
        QTest::newRow("--download-all with --check-updates")
            << QStringList{"--download-all", "--check-updates"} << 2
            << "--check-updates and --download-all do not go together.";
        QTest::newRow("--open alone")
            << QStringList{"--open"} << 2
            << "skarvel: --open goes with --download or --download-all.\n";
        QTest::newRow("--open with --list")
            << QStringList{"--list", "--open"} << 2
            << "skarvel: --open goes with --download or --download-all.\n";
        QTest::newRow("--json alone")
            << QStringList{"--json"} << 2
            << "skarvel: --json goes with --list, --check-updates, --download or --download-all.\n";
        QTest::newRow("--timeout of nothing")
            << QStringList{"--download-all", "--timeout", "0"} << 2
            << "--timeout needs a number of seconds above 0, not '0'.";
        QTest::newRow("a toolkit option") << QStringList{"--download", "zeta", "-platform", "xcb"}
                                          << 2 << "Unknown option 'platform'.";
        QTest::newRow("a folder that cannot be listed")
            << QStringList{"--download-all", "--applications", "/no/such/dir"} << 1
            << "skarvel: Cannot read /no/such/dir: No such file or directory\n";
    }
    void refusedLines() {
        QFETCH(QStringList, arguments);
        QFETCH(int, exitCode);
        QFETCH(QString, message);
        Repository repository;
        QVERIFY(repository.start());
        const Run result = run(arguments, repository);
        QCOMPARE(result.exitCode, exitCode);
        QVERIFY2(result.err.contains(message), qPrintable(result.err));
        QVERIFY2(result.out.isEmpty(), qPrintable(result.out));
        QVERIFY(!QFile::exists(repository.accessLog()) ||
                readFile(repository.accessLog()).isEmpty());
        QCOMPARE(downloadsListing(), QStringList());
    }
};

SKARVEL_TEST_GUILESS_MAIN(TestConsoleDownloads)
#include "test_console_downloads.moc"
