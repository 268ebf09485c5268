#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QtTest>

#include "../pkg_widgets/repository_fixture.h"
#include "models/download_model.h"
#include "pkg_application_scaffold/widgets/zm_message_bar.h"
#include "pkg_core/filesystem/zm_paths.h"
#include "pkg_core_ui/utils/zm_file_open.h"
#include "pkg_local_services/services/cpu_architecture_service.h"
#include "pkg_widgets/widgets/zm_circular_progress_indicator.h"
#include "pkg_widgets/widgets/zm_icon_button.h"
#include "vo/app_info.h"
#include "widgets/download_button.h"
#include "widgets/download_widget.h"

using skarvel::AppInfo;
using skarvel::DownloadButton;
using skarvel::DownloadWidget;

namespace {

const QString kDescription = QStringLiteral("Tool Suite");
const QByteArray kInstaller = QByteArrayLiteral("the new installer, harmless");

QString downloads() {
    return QDir::home().filePath(QStringLiteral("Downloads"));
}

QByteArray readFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
        qFatal("cannot write %s", qPrintable(path));
    }
}

// A tile's download widget for an installed Tool Suite 2.0.0.
struct Tile {
    QWidget host;
    DownloadWidget* widget;
    DownloadButton* button = nullptr;

    explicit Tile(const QString& latest, const QString& description = kDescription) {
        const AppInfo app(QStringLiteral("/Applications/ToolSuite.app"), QColor(Qt::blue),
                          description, QStringLiteral("tool_suite"), QStringLiteral("2.0.0"));
        widget = new DownloadWidget(
            [&, app, latest](QWidget* parent) {
                button = new DownloadButton(app, latest, parent);
                return button;
            },
            &host);
        host.resize(400, 100);
        host.show();
    }

    // Clicks and waits for the outcome: the written path and the error.
    std::pair<QString, QString> download() {
        QSignalSpy finished(button, &DownloadButton::downloadFinished);
        button->ON_DownloadClick();
        if (!finished.wait(15000)) {
            qFatal("the download did not end");
        }
        return {finished.at(0).at(0).toString(), finished.at(0).at(1).toString()};
    }
};

}  // namespace

class TestDownload : public QObject {
    Q_OBJECT

    RepositoryFixture repository_;
    QTemporaryDir workingFolder_;
    QTemporaryDir tools_;
    QStringList opened_;

    // A fake uname on PATH that reports machine.
    void machine(const QString& machine) {
        const QString uname = tools_.filePath(QStringLiteral("uname"));
        writeFile(uname, QStringLiteral("#!/bin/sh\necho %1\n").arg(machine).toUtf8());
        QFile::setPermissions(uname, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        pkg_local_services::CpuArchitectureService::resetForTesting();
    }

private slots:
    void initTestCase() {
        repository_.publish("tool_suite", "2.1.0+5", kDescription);
        repository_.addInstallers("tool_suite", "2.1.0+5", kDescription, kInstaller);
        QVERIFY(repository_.start());
        QFile env(workingFolder_.filePath("dart_zm.env"));
        QVERIFY(env.open(QIODevice::WriteOnly));
        env.write(("PUBLISH_TO=" + repository_.baseUrl() + "\n").toUtf8());
        env.close();
        QVERIFY(QDir::setCurrent(workingFolder_.path()));
        qputenv("PATH", (tools_.path() + ":" + qgetenv("PATH")).toUtf8());
        QVERIFY(QDir().mkpath(downloads()));
        pkg_core::ZMPaths::resetForTesting();
        pkg_core_ui::ZMFileOpen::setOpener([this](const QString& path) {
            opened_ << path;
            return true;
        });
    }

    void init() {
        opened_.clear();
        QDir(downloads()).removeRecursively();
        QDir().mkpath(downloads());
        machine(QStringLiteral("x86_64"));
    }

    void downloadsAndOpens_data() {
        QTest::addColumn<QString>("machine");
        QTest::addColumn<QString>("fileName");
        QTest::newRow("Arm") << "arm64"
                             << "Tool Suite Installer (arm64)-2.1.0+5.dmg";
        QTest::newRow("Intel") << "x86_64"
                               << "Tool Suite Installer-2.1.0+5.dmg";
    }

    void downloadsAndOpens() {
        QFETCH(QString, machine);
        QFETCH(QString, fileName);
        this->machine(machine);
        Tile tile(QStringLiteral("2.1.0+5"));
        const auto [path, error] = tile.download();
        QCOMPARE(error, QString());
        QCOMPARE(path, QDir(downloads()).filePath(fileName));
        QCOMPARE(readFile(path), kInstaller);
        QCOMPARE(opened_, QStringList{path});
        QCOMPARE(tile.widget->model().progress(), 0.0);
        QTRY_VERIFY(tile.button->button()->isVisibleTo(tile.button));
        QVERIFY(!tile.button->indicator()->isVisibleTo(tile.button));
        // Only the installer: no temporary file stays behind.
        QCOMPARE(QDir(downloads()).entryList(QDir::Files), QStringList{fileName});
    }

    void replacesAnExistingFile() {
        const QString target = QDir(downloads()).filePath("Tool Suite Installer-2.1.0+5.dmg");
        writeFile(target, "old");
        Tile tile(QStringLiteral("2.1.0+5"));
        QCOMPARE(tile.download().second, QString());
        QCOMPARE(readFile(target), kInstaller);
    }

    void failuresWriteNothing_data() {
        QTest::addColumn<QStringList>("faults");
        QTest::addColumn<QString>("latest");
        QTest::newRow("no such installer (404)") << QStringList{} << "2.2.0";
        QTest::newRow("server error") << QStringList{"--status", "500"} << "2.1.0+5";
        QTest::newRow("closed in the middle") << QStringList{"--close-midway"} << "2.1.0+5";
        QTest::newRow("redirect") << QStringList{"--status", "302"} << "2.1.0+5";
    }

    void failuresWriteNothing() {
        QFETCH(QStringList, faults);
        QFETCH(QString, latest);
        // Faulty servers need their own address; the program reads it once per run, so the
        // repository is given through the process's own server when there are no faults.
        RepositoryFixture faulty;
        faulty.publish("tool_suite", "2.1.0+5", kDescription);
        faulty.addInstallers("tool_suite", "2.1.0+5", kDescription, kInstaller);
        QVERIFY(faulty.start(faults));
        const QString target = QDir(downloads()).filePath("Tool Suite Installer-2.1.0+5.dmg");
        writeFile(target, "old");

        skarvel::DownloadModel model;
        const QString url =
            faulty.baseUrl() +
            "/installers/tool_suite/versions/2.1.0%2B5/Tool%20Suite%20Installer-2.1.0%2B5.dmg";
        QString written;
        QString error;
        bool done = false;
        if (faults.isEmpty()) {
            // The tile's path: the installer query already says there is none.
            Tile tile(latest);
            std::tie(written, error) = tile.download();
            done = true;
        } else {
            model.startDownloading(url, "Tool Suite Installer-2.1.0+5.dmg", QString(),
                                   [&](const QString& path, const QString& why) {
                                       written = path;
                                       error = why;
                                       done = true;
                                   });
            QVERIFY(model.isBusy());
            QTRY_VERIFY_WITH_TIMEOUT(done, 15000);
            QVERIFY(!model.isBusy());
            QCOMPARE(model.progress(), 0.0);
        }
        QVERIFY(done);
        QVERIFY(!error.isEmpty());
        QVERIFY(written.isEmpty());
        QCOMPARE(readFile(target), QByteArray("old"));
        QCOMPARE(QDir(downloads()).entryList(QDir::Files),
                 QStringList{"Tool Suite Installer-2.1.0+5.dmg"});
        QVERIFY(opened_.isEmpty());
    }

    void checksumMismatchKeepsNothing() {
        skarvel::DownloadModel model;
        const QString url =
            repository_.baseUrl() +
            "/installers/tool_suite/versions/2.1.0%2B5/Tool%20Suite%20Installer-2.1.0%2B5.dmg";
        QString error;
        bool done = false;
        model.startDownloading(url, "x.dmg", QString(64, QLatin1Char('0')),
                               [&](const QString&, const QString& why) {
                                   error = why;
                                   done = true;
                               });
        QTRY_VERIFY_WITH_TIMEOUT(done, 15000);
        QVERIFY(!error.isEmpty());
        QVERIFY(QDir(downloads()).entryList(QDir::Files).isEmpty());
    }

    void failureIsShownAndTheButtonComesBack() {
        Tile tile(QStringLiteral("2.2.0"));
        QVERIFY(!tile.download().second.isEmpty());
        auto* bar = pkg_application_scaffold::ZMMessageBar::current(tile.host.window());
        QVERIFY(bar != nullptr);
        QVERIFY(bar->text().startsWith(QStringLiteral("Download of Tool Suite failed: ")));
        QTRY_VERIFY(tile.button->button()->isVisibleTo(tile.button));
    }

    void refusesNamesThatLeaveTheFolder_data() {
        QTest::addColumn<QString>("fileName");
        QTest::newRow("parent") << "..";
        QTest::newRow("path") << "../x.dmg";
        QTest::newRow("backslash") << "..\\x.dmg";
        QTest::newRow("empty") << "";
    }

    void refusesNamesThatLeaveTheFolder() {
        QFETCH(QString, fileName);
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, skarvel::DownloadModel::getFile(fileName));
    }

    // The installer's name is a file name only: a description with ".." stays inside the
    // Downloads folder. The repository has the installer, so the download goes through and
    // only the name decides where the file lands.
    void descriptionCannotLeaveTheFolder() {
        const QString fileName = QStringLiteral("evil Installer-2.1.0+5.dmg");
        repository_.addInstallers("tool_suite", "2.1.0+5", QStringLiteral("evil"), kInstaller);
        Tile tile(QStringLiteral("2.1.0+5"), QStringLiteral("../../evil"));
        QCOMPARE(tile.button->installerFileName(), fileName);
        const auto [path, error] = tile.download();
        QCOMPARE(error, QString());
        QCOMPARE(path, QDir(downloads()).filePath(fileName));
        QCOMPARE(readFile(path), kInstaller);
        QCOMPARE(opened_, QStringList{path});
        QCOMPARE(QDir(downloads()).entryList(QDir::Files), QStringList{fileName});
        // Where "../../" from the Downloads folder would have put it.
        const QString escaped = QDir::cleanPath(downloads() + QStringLiteral("/../../") + fileName);
        QVERIFY(!escaped.startsWith(QDir::homePath()));
        QVERIFY(!QFileInfo::exists(escaped));
    }

    void cleanupTestCase() {
        repository_.stop();
        pkg_core_ui::ZMFileOpen::setOpener({});
    }
};

QTEST_MAIN(TestDownload)
#include "test_download.moc"
