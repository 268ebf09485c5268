#include <QAccessible>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QtTest>

#include "../pkg_widgets/repository_fixture.h"
#include "models/download_model.h"
#include "models/download_register.h"
#include "pkg_application_scaffold/widgets/zm_message_bar.h"
#include "pkg_core/filesystem/zm_paths.h"
#include "pkg_core_ui/utils/zm_file_open.h"
#include "pkg_local_services/services/cpu_architecture_service.h"
#include "pkg_platform/services/http_client.h"
#include "pkg_state_management/common/zm_provider.h"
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

// A tile's download widget for an installed Tool Suite 2.0.0; below the page's register when
// one is given.
struct Tile {
    QWidget host;
    DownloadWidget* widget;
    DownloadButton* button = nullptr;

    explicit Tile(const QString& latest, const QString& description = kDescription,
                  QWidget* page = nullptr)
        : host(page) {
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

// How the user stops a running download.
enum class CancelBy { Click, Escape, ScreenReader };

}  // namespace

Q_DECLARE_METATYPE(CancelBy)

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

    // A home without a Downloads folder gets one, as a browser does.
    void missingDownloadsFolderIsCreated() {
        QVERIFY(QDir(downloads()).removeRecursively());
        pkg_core::ZMPaths::resetForTesting();
        Tile tile(QStringLiteral("2.1.0+5"));
        const auto [path, error] = tile.download();
        QCOMPARE(error, QString());
        QCOMPARE(path, QDir(downloads()).filePath("Tool Suite Installer-2.1.0+5.dmg"));
        QCOMPARE(readFile(path), kInstaller);
    }

    // The message bar says where the file went and shows it in the file manager; a file the
    // system cannot open is named with its place.
    void outcomeMessage_data() {
        QTest::addColumn<bool>("opens");
        QTest::newRow("opened") << true;
        QTest::newRow("the system cannot open it") << false;
    }
    void outcomeMessage() {
        QFETCH(bool, opens);
        pkg_core_ui::ZMFileOpen::setOpener([this, opens](const QString& path) {
            opened_ << path;
            return opens;
        });
        QStringList revealed;
        skarvel::DownloadModel::setRevealer([&revealed](const QString& path) {
            revealed << path;
            return true;
        });
        Tile tile(QStringLiteral("2.1.0+5"));
        const auto [path, error] = tile.download();
        pkg_core_ui::ZMFileOpen::setOpener([this](const QString& p) {
            opened_ << p;
            return true;
        });
        QCOMPARE(opened_, QStringList{path});
        auto* bar = pkg_application_scaffold::ZMMessageBar::current(tile.host.window());
        QVERIFY(bar != nullptr);
        if (opens) {
            QCOMPARE(error, QString());
            QCOMPARE(bar->text(),
                     QStringLiteral("Saved Tool Suite Installer-2.1.0+5.dmg in Downloads"));
        } else {
            QVERIFY(!error.isEmpty());
            QVERIFY2(bar->text().contains(QStringLiteral("could not open")) &&
                         bar->text().contains(path),
                     qPrintable(bar->text()));
        }
        QVERIFY(bar->actionButton() != nullptr);
        bar->actionButton()->click();
        skarvel::DownloadModel::setRevealer({});
        QCOMPARE(revealed, QStringList{path});
    }

    // The installer query's checksum in either case is checked; a malformed one stops the
    // download before it starts.
    void checksumFromTheQuery_data() {
        const QString right =
            QCryptographicHash::hash(kInstaller, QCryptographicHash::Sha256).toHex();
        QTest::addColumn<QString>("sha256");
        QTest::addColumn<QString>("error");
        QTest::newRow("upper case, matching") << right.toUpper() << QString();
        QTest::newRow("upper case, not matching")
            << QString(64, QLatin1Char('A')) << QStringLiteral("Checksum mismatch");
        QTest::newRow("malformed")
            << QStringLiteral("not-a-checksum") << QStringLiteral("malformed SHA-256");
    }
    void checksumFromTheQuery() {
        QFETCH(QString, sha256);
        QFETCH(QString, error);
        RepositoryFixture faulty;
        faulty.publish("tool_suite", "2.1.0+5", kDescription);
        faulty.addInstallers("tool_suite", "2.1.0+5", kDescription, kInstaller);
        QVERIFY(faulty.start({"--sha256", sha256}));
        skarvel::DownloadModel model;
        QSignalSpy finished(&model, &skarvel::DownloadModel::finished);
        model.startInstaller(faulty.baseUrl(), "tool_suite", "2.1.0+5",
                             "Tool Suite Installer-2.1.0+5.dmg", kDescription, true);
        QVERIFY(finished.wait(15000));
        const QString why = finished.at(0).at(1).toString();
        const QString target = QDir(downloads()).filePath("Tool Suite Installer-2.1.0+5.dmg");
        if (error.isEmpty()) {
            QCOMPARE(why, QString());
            QCOMPARE(readFile(target), kInstaller);
        } else {
            QVERIFY2(why.contains(error), qPrintable(why));
            QVERIFY(QDir(downloads()).entryList(QDir::Files | QDir::Hidden).isEmpty());
            QVERIFY(opened_.isEmpty());
        }
    }

    // The ring is the cancel button: a click on it, Escape while the button has focus or a
    // screen reader's press stops the download, removes what it wrote and says so.
    void cancel_data() {
        QTest::addColumn<CancelBy>("by");
        QTest::newRow("click on the ring") << CancelBy::Click;
        QTest::newRow("Escape") << CancelBy::Escape;
        QTest::newRow("screen reader") << CancelBy::ScreenReader;
    }
    void cancel() {
        QFETCH(CancelBy, by);
        RepositoryFixture slow;
        slow.publish("tool_suite", "2.1.0+5", kDescription);
        slow.addInstallers("tool_suite", "2.1.0+5", kDescription, QByteArray(200 * 1024, 'i'));
        QVERIFY(slow.start({"--slow-download"}));
        Tile tile(QStringLiteral("2.1.0+5"));
        skarvel::DownloadModel& model = tile.button->model();
        QSignalSpy finished(&model, &skarvel::DownloadModel::finished);
        model.startInstaller(slow.baseUrl(), "tool_suite", "2.1.0+5",
                             "Tool Suite Installer-2.1.0+5.dmg", kDescription, true);
        QTRY_VERIFY_WITH_TIMEOUT(model.progress() > 0, 15000);
        QTRY_VERIFY(tile.button->indicator()->isVisible());
        // The partial file being written.
        QTRY_VERIFY_WITH_TIMEOUT(!QDir(downloads()).entryList(QDir::Files | QDir::Hidden).isEmpty(),
                                 15000);
        switch (by) {
            case CancelBy::Click:
                QTest::mouseClick(tile.button->indicator(), Qt::LeftButton);
                break;
            case CancelBy::Escape:
                tile.button->setFocus();
                QTest::keyClick(tile.button, Qt::Key_Escape);
                break;
            case CancelBy::ScreenReader: {
                // What a screen reader reads: the ring's progress and the button's cancel action.
                QAccessibleInterface* ring =
                    QAccessible::queryAccessibleInterface(tile.button->indicator());
                QCOMPARE(ring->role(), QAccessible::ProgressBar);
                QVERIFY2(QRegularExpression(QStringLiteral("^Downloading, \\d+ %$"))
                             .match(ring->text(QAccessible::Name))
                             .hasMatch(),
                         qPrintable(ring->text(QAccessible::Name)));
                QAccessibleInterface* node = QAccessible::queryAccessibleInterface(tile.button);
                QCOMPARE(node->text(QAccessible::Name), QStringLiteral("Cancel the download"));
                QVERIFY(node->actionInterface()->actionNames().contains(
                    QAccessibleActionInterface::pressAction()));
                node->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
                break;
            }
        }
        QVERIFY(finished.wait(15000));
        QCOMPARE(finished.at(0).at(1).toString(), QStringLiteral("Cancelled"));
        QCOMPARE(finished.at(0).at(2).toString(), QStringLiteral("Download cancelled"));
        QVERIFY(QDir(downloads()).entryList(QDir::Files | QDir::Hidden).isEmpty());
        QTRY_VERIFY(tile.button->button()->isVisible());
        auto* bar = pkg_application_scaffold::ZMMessageBar::current(tile.host.window());
        QVERIFY(bar != nullptr);
        QCOMPARE(bar->text(), QStringLiteral("Download cancelled"));
        QVERIFY(opened_.isEmpty());
    }

    // A download belongs to the page's register: the tile that started it can go, a tile
    // made again for the same package and version shows it at once, and the file arrives.
    void downloadOutlivesItsTile() {
        RepositoryFixture slow;
        slow.publish("tool_suite", "2.1.0+5", kDescription);
        const QByteArray bytes(20 * 1024, 'j');
        slow.addInstallers("tool_suite", "2.1.0+5", kDescription, bytes);
        QVERIFY(slow.start({"--slow-download"}));
        QWidget page;
        auto& downloads = pkg_state_management::ZMProvider<skarvel::DownloadRegister>::provide(
            &page,
            [&page](QObject*) { return std::make_unique<skarvel::DownloadRegister>(&page); });
        auto first = std::make_unique<Tile>(QStringLiteral("2.1.0+5"), kDescription, &page);
        skarvel::DownloadModel& model = first->button->model();
        QCOMPARE(&model, downloads.find("tool_suite", "2.1.0+5"));
        QSignalSpy finished(&model, &skarvel::DownloadModel::finished);
        model.startInstaller(slow.baseUrl(), "tool_suite", "2.1.0+5",
                             "Tool Suite Installer-2.1.0+5.dmg", kDescription, true);
        QTRY_VERIFY_WITH_TIMEOUT(model.progress() > 0, 15000);
        first.reset();
        QVERIFY(model.isBusy());
        Tile again(QStringLiteral("2.1.0+5"), kDescription, &page);
        QCOMPARE(&again.button->model(), &model);
        QVERIFY(again.button->indicator()->isVisibleTo(again.button));
        QVERIFY(!again.button->button()->isVisibleTo(again.button));
        QVERIFY(finished.wait(30000));
        QCOMPARE(finished.at(0).at(1).toString(), QString());
        QCOMPARE(readFile(finished.at(0).at(0).toString()), bytes);
        QTRY_VERIFY(again.button->button()->isVisibleTo(again.button));
    }

    // The installed application's values name the installer as they stand; no YAML reading
    // in between changes or refuses them.
    void installerNamedFromValues_data() {
        QTest::addColumn<QString>("description");
        QTest::newRow("colon and blank") << "Support: remote desktop";
        QTest::newRow("blank and hash") << "Tools #2";
        QTest::newRow("quotes") << "He said \"hi\"";
        QTest::newRow("non-ASCII") << "\u00dcn\u00efcode";
        QTest::newRow("line break") << "line\nbreak";
        QTest::newRow("leading dash") << "- dash";
        QTest::newRow("flow list") << "[x]";
        QTest::newRow("YAML null") << "null";
        QTest::newRow("a number") << "12";
    }
    void installerNamedFromValues() {
        QFETCH(QString, description);
        Tile tile(QStringLiteral("2.1.0+5"), description);
        QCOMPARE(tile.button->installerFileName(), description + " Installer-2.1.0+5.dmg");
        machine(QStringLiteral("arm64"));
        QCOMPARE(tile.button->installerFileName(), description + " Installer (arm64)-2.1.0+5.dmg");
    }

    // A download over plain http is opened only from this machine, decided on the address.
    void mayOpenFrom_data() {
        QTest::addColumn<QString>("base");
        QTest::addColumn<bool>("opened");
        QTest::newRow("https") << "https://h" << true;
        QTest::newRow("http") << "http://h" << false;
        QTest::newRow("IPv4 loopback") << "http://127.0.0.1:8080" << true;
        QTest::newRow("elsewhere in 127/8") << "http://127.1.2.3" << true;
        QTest::newRow("IPv6 loopback") << "http://[::1]:8080" << true;
        QTest::newRow("localhost") << "http://localhost:8080" << true;
        QTest::newRow("a name starting with 127.") << "http://127.evil.example" << false;
        QTest::newRow("a name ending in an address") << "http://127.0.0.1.evil.example" << false;
        QTest::newRow("another address") << "http://10.0.0.1" << false;
        QTest::newRow("IPv6 loopback written long") << "http://[0:0:0:0:0:0:0:1]" << true;
        QTest::newRow("IPv4-mapped loopback") << "http://[::ffff:127.0.0.1]" << true;
        QTest::newRow("IPv4-mapped elsewhere") << "http://[::ffff:10.0.0.1]" << false;
        QTest::newRow("another IPv6 address") << "http://[::2]" << false;
        QTest::newRow("a short IPv4 form") << "http://127.1" << true;
        QTest::newRow("a number past 255") << "http://127.0.0.256" << false;
        QTest::newRow("an octal IPv4 form") << "http://0177.0.0.1" << true;
        QTest::newRow("IPv4 as one number") << "http://2130706433" << true;
        QTest::newRow("IPv4-mapped in hexadecimal") << "http://[::FFFF:7f00:1]" << true;
    }
    void mayOpenFrom() {
        QFETCH(QString, base);
        QFETCH(bool, opened);
        QCOMPARE(DownloadButton::mayOpenFrom(base), opened);
    }

    void cleanupTestCase() {
        repository_.stop();
        pkg_core_ui::ZMFileOpen::setOpener({});
    }
};

QTEST_MAIN(TestDownload)
#include "test_download.moc"
