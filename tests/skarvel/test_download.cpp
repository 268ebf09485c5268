#include <QAccessible>
#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryFile>
#include <QtTest>

#include <unistd.h>

#include <cstdio>
#include <memory>
#include <stdexcept>

#include "recording_desktop_actions.h"
#include "hostile_descriptions.h"
#include "models/download_model.h"
#include "models/download_register.h"
#include "pkg_application_scaffold/widgets/zm_message_bar.h"
#include "pkg_core/filesystem/zm_paths.h"
#include "pkg_core/logging/zm_log_ring.h"
#include "pkg_local_services/services/cpu_architecture_service.h"
#include "pkg_platform/services/http_client.h"
#include "pkg_state_management/common/zm_provider.h"
#include "pkg_widgets/widgets/zm_circular_progress_indicator.h"
#include "pkg_widgets/widgets/zm_icon_button.h"
#include "repository_fixture.h"
#include "skarvel_test_main.h"
#include "socket_fixtures.h"
#include "vo/app_info.h"
#include "widgets/download_button.h"
#include "widgets/download_widget.h"

using pkg_platform::FailureKind;
using skarvel::AppInfo;
using skarvel::DownloadButton;
using skarvel::DownloadModel;
using skarvel::DownloadOutcome;
using skarvel::DownloadRegister;
using skarvel::DownloadWidget;

namespace {

const QString kDescription = QStringLiteral("Tool Suite");
const QString kFileName = QStringLiteral("Tool Suite Installer-2.1.0+5.dmg");
const QByteArray kInstaller = QByteArrayLiteral("the new installer, harmless");
const QByteArray kUsersFile = QByteArrayLiteral("the user's own file of that name");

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

// Everything in the Downloads folder, hidden files too.
QStringList downloadsListing() {
    return QDir(downloads()).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
}

AppInfo toolSuite(const QString& description = kDescription) {
    return AppInfo(QStringLiteral("/Applications/ToolSuite.app"), QColor(Qt::blue), description,
                   QStringLiteral("tool_suite"), QStringLiteral("2.0.0"));
}

// A page with the downloads register, as the program's page provides it. Its downloads ask
// the repository at base, or the run's own (dart_zm.env) when base is empty.
struct Page {
    QWidget widget;
    DownloadRegister* downloads;

    explicit Page(const QString& base = QString()) {
        DownloadModel::RepositoryAddress address;
        if (!base.isEmpty()) {
            address = [base] { return base; };
        }
        downloads = &pkg_state_management::ZMProvider<DownloadRegister>::provide(
            &widget, [this, address](QObject*) {
                return std::make_unique<DownloadRegister>(&widget, address);
            });
        widget.resize(400, 100);
        widget.show();
    }

    QString barText() const {
        auto* bar = pkg_application_scaffold::ZMMessageBar::current(widget.window());
        return bar != nullptr ? bar->text() : QString();
    }
};

// A tile's download widget for an installed Tool Suite 2.0.0, on a page of its own unless
// one is given.
struct Tile {
    std::unique_ptr<Page> ownPage;
    Page* page;
    QPointer<DownloadWidget> widget;
    DownloadButton* button = nullptr;

    explicit Tile(const QString& latest, const QString& description = kDescription,
                  Page* shared = nullptr)
        : ownPage(shared == nullptr ? std::make_unique<Page>() : nullptr),
          page(shared == nullptr ? ownPage.get() : shared) {
        widget = new DownloadWidget(
            [&, latest, description](QWidget* parent) {
                button = new DownloadButton(toolSuite(description), latest, parent);
                return button;
            },
            &page->widget);
        widget->show();
    }
    ~Tile() { delete widget; }
    Tile(const Tile&) = delete;
    Tile& operator=(const Tile&) = delete;

    // Clicks and waits for the outcome.
    DownloadOutcome download() {
        QSignalSpy finished(button, &DownloadButton::downloadFinished);
        button->ON_DownloadClick();
        if (!finished.wait(15000)) {
            qFatal("the download did not end");
        }
        return finished.at(0).at(0).value<DownloadOutcome>();
    }
};

// What the process writes to standard error while it lives.
class ErrorOutput {
public:
    ErrorOutput() {
        if (!file_.open()) {
            qFatal("cannot make a file for standard error");
        }
        std::fflush(stderr);
        saved_ = ::dup(STDERR_FILENO);
        ::dup2(file_.handle(), STDERR_FILENO);
    }
    ~ErrorOutput() { restore(); }
    ErrorOutput(const ErrorOutput&) = delete;
    ErrorOutput& operator=(const ErrorOutput&) = delete;

    QString text() {
        restore();
        file_.seek(0);
        return QString::fromLocal8Bit(file_.readAll());
    }

private:
    void restore() {
        if (saved_ >= 0) {
            std::fflush(stderr);
            ::dup2(saved_, STDERR_FILENO);
            ::close(saved_);
            saved_ = -1;
        }
    }

    QTemporaryFile file_;
    int saved_ = -1;
};

// How the user stops a running download.
enum class CancelBy { Click, Escape, ScreenReader };

}  // namespace

Q_DECLARE_METATYPE(CancelBy)
Q_DECLARE_METATYPE(pkg_platform::FailureKind)

class TestDownload : public QObject {
    Q_OBJECT

    RepositoryFixture repository_;
    QTemporaryDir workingFolder_;
    QTemporaryDir tools_;
    RecordingDesktopActions desktop_;

    // A fake uname on PATH that reports machine.
    void machine(const QString& machine) {
        const QString uname = tools_.filePath(QStringLiteral("uname"));
        writeFile(uname, QStringLiteral("#!/bin/sh\necho %1\n").arg(machine).toUtf8());
        QFile::setPermissions(uname, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        pkg_local_services::CpuArchitectureService::resetForTesting();
    }

    QString target() const { return QDir(downloads()).filePath(kFileName); }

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
        pkg_core::ZMLogRing::captureQtMessages();
    }

    void init() {
        desktop_.opens = true;
        desktop_.opened.clear();
        desktop_.revealed.clear();
        desktop_.quarantined.clear();
        desktop_.agents.clear();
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
        const DownloadOutcome outcome = tile.download();
        QCOMPARE(outcome.kind, FailureKind::none);
        QCOMPARE(outcome.error, QString());
        QCOMPARE(outcome.path, QDir(downloads()).filePath(fileName));
        QCOMPARE(readFile(outcome.path), kInstaller);
        QCOMPARE(desktop_.opened, QStringList{outcome.path});
        // Marked for the system's check, as this program's download.
        QCOMPARE(desktop_.quarantined, QStringList{outcome.path});
        QCOMPARE(desktop_.agents, QStringList{QStringLiteral("Skarvel")});
        QCOMPARE(tile.widget->model().progress(), 0.0);
        QTRY_VERIFY(tile.button->button()->isVisibleTo(tile.button));
        QVERIFY(!tile.button->indicator()->isVisibleTo(tile.button));
        // Only the installer: no temporary file stays behind.
        QCOMPARE(downloadsListing(), QStringList{fileName});
    }

    // An installer the repository confirmed replaces a file of the same name.
    void replacesAnExistingFile() {
        writeFile(target(), kUsersFile);
        Tile tile(QStringLiteral("2.1.0+5"));
        QCOMPARE(tile.download().kind, FailureKind::none);
        QCOMPARE(readFile(target()), kInstaller);
    }

    // Only an installer query answered with 200 and a JSON object lets the download start;
    // anything else leaves the user's file of the same name as it was and opens nothing.
    void unconfirmedInstallerChangesNothing_data() {
        QTest::addColumn<QStringList>("faults");
        QTest::addColumn<QString>("latest");
        QTest::addColumn<QString>("reason");
        QTest::newRow("server error (500)") << QStringList{"--installer-status", "500"} << "2.1.0+5"
                                            << "HTTP status 500";
        QTest::newRow("every request fails (500)") << QStringList{"--status", "500"} << "2.1.0+5"
                                                   << "HTTP status 500";
        QTest::newRow("no such installer (404)")
            << QStringList{"--installer-status", "404"} << "2.1.0+5"
            << "HTTP status 404";
        QTest::newRow("a version without installers") << QStringList{} << "2.2.0"
                                                      << "HTTP status 404";
        QTest::newRow("another 2xx (204)") << QStringList{"--installer-status", "204"} << "2.1.0+5"
                                           << "HTTP status 204";
        QTest::newRow("HTML") << QStringList{"--not-json"} << "2.1.0+5"
                              << "text/html";
        QTest::newRow("a JSON array")
            << QStringList{"--installer-json", "[{\"sha256\": \"x\"}]"} << "2.1.0+5"
            << "not a JSON object";
        QTest::newRow("a JSON text") << QStringList{"--installer-json", "\"yes\""} << "2.1.0+5"
                                     << "not a JSON object";
        QTest::newRow("JSON null") << QStringList{"--installer-json", "null"} << "2.1.0+5"
                                   << "not a JSON object";
        QTest::newRow("broken JSON")
            << QStringList{"--installer-json", "{\"sha256\": "} << "2.1.0+5"
            << "not a JSON object";
        QTest::newRow("an empty body") << QStringList{"--installer-json", ""} << "2.1.0+5"
                                       << "not a JSON object";
        QTest::newRow("an answer past the size bound")
            << QStringList{"--large-json",
                           QString::number(pkg_platform::HttpClient::kMaxAnswerBytes + 1)}
            << "2.1.0+5"
            << "";
        QTest::newRow("an answer that never ends") << QStringList{"--endless-json"} << "2.1.0+5"
                                                   << "";
        QTest::newRow("nothing listens") << QStringList{"closed"} << "2.1.0+5"
                                         << "127.0.0.1";
    }
    void unconfirmedInstallerChangesNothing() {
        QFETCH(QStringList, faults);
        QFETCH(QString, latest);
        QFETCH(QString, reason);
        RepositoryFixture faulty;
        faulty.publish("tool_suite", "2.1.0+5", kDescription);
        faulty.addInstallers("tool_suite", "2.1.0+5", kDescription, kInstaller);
        QString base;
        if (faults == QStringList{"closed"}) {
            base = QStringLiteral("http://127.0.0.1:%1").arg(socket_fixtures::closedPort());
        } else {
            QVERIFY(faulty.start(faults));
            base = faulty.baseUrl();
        }
        const QString installer = QStringLiteral("Tool Suite Installer-%1.dmg").arg(latest);
        const QString usersFile = QDir(downloads()).filePath(installer);
        writeFile(usersFile, kUsersFile);

        Page page(base);
        Tile tile(latest, kDescription, &page);
        const DownloadOutcome outcome = tile.download();
        QCOMPARE(outcome.kind, FailureKind::notConfirmed);
        QVERIFY(outcome.failed());
        QVERIFY(outcome.path.isEmpty());
        const QString expected =
            QStringLiteral(
                "Download of Tool Suite failed: the repository did not confirm the installer %1: ")
                .arg(installer);
        QVERIFY2(outcome.message.startsWith(expected), qPrintable(outcome.message));
        QVERIFY2(outcome.message.contains(reason), qPrintable(outcome.message));
        QCOMPARE(page.barText(), outcome.message);
        QCOMPARE(readFile(usersFile), kUsersFile);
        QCOMPARE(downloadsListing(), QStringList{installer});
        QVERIFY(desktop_.opened.isEmpty());
        QTRY_VERIFY(tile.button->button()->isVisibleTo(tile.button));
    }

    // A confirmation without a checksum still lets the download go ahead.
    void confirmedWithoutChecksumDownloads() {
        RepositoryFixture faulty;
        faulty.publish("tool_suite", "2.1.0+5", kDescription);
        faulty.addInstallers("tool_suite", "2.1.0+5", kDescription, kInstaller);
        QVERIFY(faulty.start({"--installer-json", "{\"size\": 27}"}));
        writeFile(target(), kUsersFile);
        Page page(faulty.baseUrl());
        Tile tile(QStringLiteral("2.1.0+5"), kDescription, &page);
        const DownloadOutcome outcome = tile.download();
        QCOMPARE(outcome.kind, FailureKind::none);
        QCOMPARE(outcome.path, target());
        QCOMPARE(readFile(target()), kInstaller);
        QCOMPARE(desktop_.opened, QStringList{target()});
    }

    // A transfer that fails after the confirmation leaves the user's file as it was.
    void failedTransferWritesNothing_data() {
        QTest::addColumn<QStringList>("faults");
        QTest::newRow("closed in the middle") << QStringList{"--close-midway"};
        QTest::newRow("cut after ten bytes") << QStringList{"--fail-once-at", "10"};
    }
    void failedTransferWritesNothing() {
        QFETCH(QStringList, faults);
        RepositoryFixture faulty;
        faulty.publish("tool_suite", "2.1.0+5", kDescription);
        faulty.addInstallers("tool_suite", "2.1.0+5", kDescription, kInstaller);
        QVERIFY(faulty.start(faults));
        writeFile(target(), kUsersFile);
        Page page(faulty.baseUrl());
        Tile tile(QStringLiteral("2.1.0+5"), kDescription, &page);
        const DownloadOutcome outcome = tile.download();
        QVERIFY(outcome.failed());
        QVERIFY(outcome.kind != FailureKind::notConfirmed);
        QVERIFY(outcome.path.isEmpty());
        QVERIFY(!outcome.error.isEmpty());
        QCOMPARE(readFile(target()), kUsersFile);
        QCOMPARE(QDir(downloads()).entryList(QDir::Files), QStringList{kFileName});
        QVERIFY(desktop_.opened.isEmpty());
    }

    // A transfer cut short keeps what arrived for the next click, which continues it with a
    // Range request after the repository has confirmed the installer again.
    void resumesAfterACut() {
        RepositoryFixture flaky;
        const QByteArray bytes(64 * 1024, 'r');
        flaky.publish("tool_suite", "2.1.0+5", kDescription);
        flaky.addInstallers("tool_suite", "2.1.0+5", kDescription, bytes);
        QTemporaryDir logs;
        const QString accessLog = logs.filePath(QStringLiteral("access.log"));
        QVERIFY(flaky.start({"--fail-once-at", "20000", "--access-log", accessLog}));
        Page page(flaky.baseUrl());
        Tile tile(QStringLiteral("2.1.0+5"), kDescription, &page);
        const DownloadOutcome cut = tile.download();
        QVERIFY(cut.failed());
        QVERIFY(cut.kind != FailureKind::notConfirmed && cut.kind != FailureKind::cancelled);
        QVERIFY(!QFile::exists(target()));
        QVERIFY(!downloadsListing().isEmpty());  // the partial file

        const DownloadOutcome resumed = tile.download();
        QCOMPARE(resumed.kind, FailureKind::none);
        QCOMPARE(readFile(resumed.path), bytes);
        QCOMPARE(downloadsListing(), QStringList{kFileName});
        const QStringList requests =
            QString::fromUtf8(readFile(accessLog)).split(u'\n', Qt::SkipEmptyParts);
        QCOMPARE(requests.filter(QStringLiteral("GET /api/installers/")).size(), 2);
        const QStringList transfers = requests.filter(QStringLiteral("GET /installers/"));
        QCOMPARE(transfers.size(), 2);
        QVERIFY2(transfers.last().contains(QStringLiteral(" bytes=")),
                 qPrintable(transfers.last()));
    }

    void failureIsShownAndTheButtonComesBack() {
        Tile tile(QStringLiteral("2.2.0"));
        QVERIFY(tile.download().failed());
        QVERIFY(tile.page->barText().startsWith(QStringLiteral("Download of Tool Suite failed: ")));
        QTRY_VERIFY(tile.button->button()->isVisibleTo(tile.button));
    }

    // An installer that cannot be named fails before any request, after the click returned.
    void unnamedInstallerFailsBeforeAsking() {
        Tile tile(QStringLiteral("not a version"));
        QSignalSpy finished(tile.button, &DownloadButton::downloadFinished);
        tile.button->ON_DownloadClick();
        QCOMPARE(finished.size(), 0);
        QVERIFY(tile.button->model().isBusy());
        QVERIFY(finished.wait(15000));
        const auto outcome = finished.at(0).at(0).value<DownloadOutcome>();
        QCOMPARE(outcome.kind, FailureKind::invalidRequest);
        QCOMPARE(tile.page->barText(), outcome.message);
        QVERIFY(outcome.message.startsWith(QStringLiteral("Download of Tool Suite failed: ")));
        QVERIFY(!tile.button->model().isBusy());
        QVERIFY(downloadsListing().isEmpty());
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
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, DownloadModel::getFile(fileName));
    }

    // The installer's name is a file name only: a description with ".." stays inside the
    // Downloads folder. The repository has the installer, so the download goes through and
    // only the name decides where the file lands.
    void descriptionCannotLeaveTheFolder() {
        const QString fileName = QStringLiteral("evil Installer-2.1.0+5.dmg");
        repository_.addInstallers("tool_suite", "2.1.0+5", QStringLiteral("evil"), kInstaller);
        Tile tile(QStringLiteral("2.1.0+5"), QStringLiteral("../../evil"));
        QCOMPARE(DownloadModel::installerFileName(toolSuite(QStringLiteral("../../evil")),
                                                  QStringLiteral("2.1.0+5")),
                 fileName);
        const DownloadOutcome outcome = tile.download();
        QCOMPARE(outcome.kind, FailureKind::none);
        QCOMPARE(outcome.path, QDir(downloads()).filePath(fileName));
        QCOMPARE(readFile(outcome.path), kInstaller);
        QCOMPARE(desktop_.opened, QStringList{outcome.path});
        QCOMPARE(downloadsListing(), QStringList{fileName});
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
        const DownloadOutcome outcome = tile.download();
        QCOMPARE(outcome.kind, FailureKind::none);
        QCOMPARE(outcome.path, target());
        QCOMPARE(readFile(outcome.path), kInstaller);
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
        desktop_.opens = opens;
        Tile tile(QStringLiteral("2.1.0+5"));
        const DownloadOutcome outcome = tile.download();
        desktop_.opens = true;
        QCOMPARE(desktop_.opened, QStringList{outcome.path});
        QCOMPARE(outcome.kind, FailureKind::none);
        auto* bar = pkg_application_scaffold::ZMMessageBar::current(tile.page->widget.window());
        QVERIFY(bar != nullptr);
        if (opens) {
            QCOMPARE(outcome.error, QString());
            QCOMPARE(bar->text(),
                     QStringLiteral("Saved Tool Suite Installer-2.1.0+5.dmg in Downloads"));
        } else {
            QVERIFY(!outcome.error.isEmpty());
            QCOMPARE(bar->text(),
                     QStringLiteral("Saved Tool Suite Installer-2.1.0+5.dmg in Downloads, but the "
                                    "system could not open it: it is at %1")
                         .arg(outcome.path));
        }
        QVERIFY(bar->actionButton() != nullptr);
        QCOMPARE(bar->actionButton()->text(), QStringLiteral("Show in folder"));
        bar->actionButton()->click();
        QCOMPARE(desktop_.revealed, QStringList{outcome.path});
    }

    // The installer query's checksum in either case is checked; a malformed one stops the
    // download before it starts. A failure leaves the user's file as it was.
    void checksumFromTheQuery_data() {
        const QString right =
            QCryptographicHash::hash(kInstaller, QCryptographicHash::Sha256).toHex();
        QTest::addColumn<QString>("sha256");
        QTest::addColumn<FailureKind>("kind");
        QTest::addColumn<QString>("error");
        QTest::newRow("upper case, matching") << right.toUpper() << FailureKind::none << QString();
        QTest::newRow("not matching")
            << QString(64, QLatin1Char('A')) << FailureKind::checksumMismatch << QString();
        QTest::newRow("malformed")
            << QStringLiteral("not-a-checksum") << FailureKind::checksumMismatch
            << QStringLiteral("malformed SHA-256");
        QTest::newRow("empty") << QString() << FailureKind::checksumMismatch
                               << QStringLiteral("malformed SHA-256");
        QTest::newRow("one digit short") << right.left(63) << FailureKind::checksumMismatch
                                         << QStringLiteral("malformed SHA-256");
    }
    void checksumFromTheQuery() {
        QFETCH(QString, sha256);
        QFETCH(FailureKind, kind);
        QFETCH(QString, error);
        RepositoryFixture faulty;
        faulty.publish("tool_suite", "2.1.0+5", kDescription);
        faulty.addInstallers("tool_suite", "2.1.0+5", kDescription, kInstaller);
        QVERIFY(faulty.start({"--sha256", sha256}));
        writeFile(target(), kUsersFile);
        Page page(faulty.baseUrl());
        Tile tile(QStringLiteral("2.1.0+5"), kDescription, &page);
        const DownloadOutcome outcome = tile.download();
        QCOMPARE(outcome.kind, kind);
        if (kind == FailureKind::none) {
            QCOMPARE(outcome.error, QString());
            QCOMPARE(readFile(target()), kInstaller);
            QCOMPARE(desktop_.opened, QStringList{target()});
        } else {
            QVERIFY2(outcome.error.contains(error), qPrintable(outcome.error));
            QVERIFY(outcome.path.isEmpty());
            QCOMPARE(readFile(target()), kUsersFile);
            QCOMPARE(downloadsListing(), QStringList{kFileName});
            QVERIFY(desktop_.opened.isEmpty());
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
        Page page(slow.baseUrl());
        Tile tile(QStringLiteral("2.1.0+5"), kDescription, &page);
        DownloadModel& model = tile.button->model();
        QSignalSpy finished(&model, &DownloadModel::finished);
        QTest::mouseClick(tile.button->button(), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(model.progress() > 0, 15000);
        QTRY_VERIFY(tile.button->indicator()->isVisible());
        // The partial file being written.
        QTRY_VERIFY_WITH_TIMEOUT(!downloadsListing().isEmpty(), 15000);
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
        const auto outcome = finished.at(0).at(0).value<DownloadOutcome>();
        QCOMPARE(outcome.kind, FailureKind::cancelled);
        QCOMPARE(outcome.message, QStringLiteral("Download cancelled"));
        QVERIFY(outcome.path.isEmpty());
        QVERIFY(downloadsListing().isEmpty());
        QTRY_VERIFY(tile.button->button()->isVisible());
        QCOMPARE(page.barText(), QStringLiteral("Download cancelled"));
        QVERIFY(desktop_.opened.isEmpty());
    }

    // A cancel while the repository is still being asked ends it there: nothing is written.
    void cancelWhileAsking() {
        RepositoryFixture slow;
        slow.publish("tool_suite", "2.1.0+5", kDescription);
        slow.addInstallers("tool_suite", "2.1.0+5", kDescription, kInstaller);
        QVERIFY(slow.start({"--delay-ms", "3000"}));
        writeFile(target(), kUsersFile);
        Page page(slow.baseUrl());
        Tile tile(QStringLiteral("2.1.0+5"), kDescription, &page);
        QSignalSpy finished(tile.button, &DownloadButton::downloadFinished);
        tile.button->ON_DownloadClick();
        QVERIFY(tile.button->model().isBusy());
        tile.button->ON_CancelClick();
        QVERIFY(finished.wait(15000));
        const auto outcome = finished.at(0).at(0).value<DownloadOutcome>();
        QCOMPARE(outcome.kind, FailureKind::cancelled);
        QCOMPARE(outcome.message, QStringLiteral("Download cancelled"));
        QCOMPARE(readFile(target()), kUsersFile);
        QCOMPARE(downloadsListing(), QStringList{kFileName});
        QVERIFY(desktop_.opened.isEmpty());
    }

    // The button asks the page's register, which asks its own repository; the download is
    // the register's, shown by the button. A second click while it runs starts nothing.
    void buttonStartsThroughThePageRegister() {
        RepositoryFixture pageRepository;
        const QByteArray bytes = QByteArrayLiteral("the page repository's installer");
        pageRepository.publish("tool_suite", "2.1.0+5", kDescription);
        pageRepository.addInstallers("tool_suite", "2.1.0+5", kDescription, bytes);
        QTemporaryDir logs;
        const QString accessLog = logs.filePath(QStringLiteral("access.log"));
        QVERIFY(pageRepository.start({"--access-log", accessLog}));
        Page page(pageRepository.baseUrl());
        Tile tile(QStringLiteral("2.1.0+5"), kDescription, &page);
        DownloadModel* model = page.downloads->find("tool_suite", "2.1.0+5");
        QVERIFY(model != nullptr);
        QCOMPARE(&tile.button->model(), model);
        QSignalSpy finished(model, &DownloadModel::finished);
        QTest::mouseClick(tile.button->button(), Qt::LeftButton);
        QVERIFY(model->isBusy());
        tile.button->ON_DownloadClick();
        page.downloads->start(toolSuite(), QStringLiteral("2.1.0+5"));
        QVERIFY(finished.wait(15000));
        const auto outcome = finished.at(0).at(0).value<DownloadOutcome>();
        QCOMPARE(outcome.kind, FailureKind::none);
        QCOMPARE(readFile(outcome.path), bytes);
        QCOMPARE(page.barText(), QStringLiteral("Saved %1 in Downloads").arg(kFileName));
        const QStringList requests =
            QString::fromUtf8(readFile(accessLog)).split(u'\n', Qt::SkipEmptyParts);
        QCOMPARE(requests.filter(QStringLiteral("GET /api/installers/")).size(), 1);
        QCOMPARE(requests.filter(QStringLiteral("GET /installers/")).size(), 1);
        QCOMPARE(finished.size(), 1);
    }

    // A download belongs to the page: a button or its host made without the page's register
    // is a mistake in the program, never a private register.
    void noButtonWithoutThePageRegister() {
        QWidget stranger;
        auto makeButton = [](QWidget* parent) {
            return new DownloadButton(toolSuite(), QStringLiteral("2.1.0+5"), parent);
        };
        QVERIFY_THROWS_EXCEPTION(std::logic_error,
                                 std::make_unique<DownloadWidget>(makeButton, &stranger));
        QVERIFY_THROWS_EXCEPTION(std::logic_error,
                                 std::make_unique<DownloadWidget>(makeButton, nullptr));
        QVERIFY_THROWS_EXCEPTION(
            std::logic_error,
            std::make_unique<DownloadButton>(toolSuite(), QStringLiteral("2.1.0+5"), &stranger));
        QVERIFY(stranger.findChildren<QWidget*>().isEmpty());
    }

    // A download belongs to the page's register: the tile that started it can go, a tile
    // made again for the same package and version shows it at once, and the file arrives.
    void downloadOutlivesItsTile() {
        RepositoryFixture slow;
        slow.publish("tool_suite", "2.1.0+5", kDescription);
        const QByteArray bytes(20 * 1024, 'j');
        slow.addInstallers("tool_suite", "2.1.0+5", kDescription, bytes);
        QVERIFY(slow.start({"--slow-download"}));
        Page page(slow.baseUrl());
        auto first = std::make_unique<Tile>(QStringLiteral("2.1.0+5"), kDescription, &page);
        DownloadModel& model = first->button->model();
        QCOMPARE(&model, page.downloads->find("tool_suite", "2.1.0+5"));
        QSignalSpy finished(&model, &DownloadModel::finished);
        QTest::mouseClick(first->button->button(), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(model.progress() > 0, 15000);
        first.reset();
        QVERIFY(model.isBusy());
        Tile again(QStringLiteral("2.1.0+5"), kDescription, &page);
        QCOMPARE(&again.button->model(), &model);
        QVERIFY(again.button->indicator()->isVisibleTo(again.button));
        QVERIFY(!again.button->button()->isVisibleTo(again.button));
        QVERIFY(finished.wait(30000));
        const auto outcome = finished.at(0).at(0).value<DownloadOutcome>();
        QCOMPARE(outcome.kind, FailureKind::none);
        QCOMPARE(readFile(outcome.path), bytes);
        QTRY_VERIFY(again.button->button()->isVisibleTo(again.button));
    }

    // A user name and password in the repository's address are used for the requests and
    // shown nowhere: not in the outcome, the message bar, standard error, the log ring or
    // any file in the Downloads folder.
    void credentialsAreNotShown_data() {
        QTest::addColumn<QStringList>("faults");
        QTest::addColumn<bool>("written");
        QTest::newRow("downloaded") << QStringList{} << true;
        QTest::newRow("not confirmed") << QStringList{"--installer-status", "500"} << false;
        QTest::newRow("closed in the middle") << QStringList{"--close-midway"} << false;
        QTest::newRow("checksum mismatch")
            << QStringList{"--sha256", QString(64, QLatin1Char('a'))} << false;
        QTest::newRow("nothing listens") << QStringList{"closed"} << false;
    }
    void credentialsAreNotShown() {
        QFETCH(QStringList, faults);
        QFETCH(bool, written);
        RepositoryFixture server;
        server.publish("tool_suite", "2.1.0+5", kDescription);
        server.addInstallers("tool_suite", "2.1.0+5", kDescription, kInstaller);
        quint16 port = 0;
        if (faults == QStringList{"closed"}) {
            port = socket_fixtures::closedPort();
        } else {
            QVERIFY(server.start(faults));
            port = QUrl(server.baseUrl()).port();
        }
        pkg_core::ZMLogRing::instance().clear();
        Page page(QStringLiteral("http://deploy:s3cret@127.0.0.1:%1").arg(port));
        Tile tile(QStringLiteral("2.1.0+5"), kDescription, &page);
        DownloadOutcome outcome;
        QString errorOutput;
        {
            ErrorOutput error;
            outcome = tile.download();
            errorOutput = error.text();
        }
        QCOMPARE(!outcome.path.isEmpty(), written);
        QCOMPARE(outcome.failed(), !written);
        QStringList shown{outcome.path,    outcome.error,
                          outcome.message, page.barText(),
                          errorOutput,     pkg_core::ZMLogRing::instance().lines().join(u'\n')};
        QDirIterator files(downloads(), QDir::Files | QDir::Hidden | QDir::System,
                           QDirIterator::Subdirectories);
        while (files.hasNext()) {
            const QString file = files.next();
            shown << file << QString::fromLatin1(readFile(file));
        }
        if (!written) {
            QVERIFY2(!errorOutput.isEmpty(), "a failure is reported on standard error");
        }
        for (const QString& text : std::as_const(shown)) {
            QVERIFY2(!text.contains(QStringLiteral("s3cret")), qPrintable(text));
            QVERIFY2(!text.contains(QStringLiteral("deploy")), qPrintable(text));
        }
    }

    // The installed application's values name the installer as they stand; no YAML reading
    // in between changes or refuses them.
    void installerNamedFromValues_data() { hostile_descriptions::addRows(); }
    void installerNamedFromValues() {
        QFETCH(QString, description);
        const AppInfo app = toolSuite(description);
        const QString version = QStringLiteral("2.1.0+5");
        const QString title = hostile_descriptions::installerTitle(description);
        QCOMPARE(DownloadModel::installerFileName(app, version), title + " Installer-2.1.0+5.dmg");
        machine(QStringLiteral("arm64"));
        QCOMPARE(DownloadModel::installerFileName(app, version),
                 title + " Installer (arm64)-2.1.0+5.dmg");
    }

    void installerNameNeedsAVersion() {
        QVERIFY_THROWS_EXCEPTION(std::runtime_error,
                                 DownloadModel::installerFileName(toolSuite(), QString()));
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, DownloadModel::installerFileName(
                                                         toolSuite(), QStringLiteral("latest")));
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
        QTest::newRow("credentials before a loopback host")
            << "http://127.0.0.1:x@evil.example" << false;
        QTest::newRow("credentials, loopback host") << "http://deploy:s3cret@127.0.0.1:80" << true;
    }
    void mayOpenFrom() {
        QFETCH(QString, base);
        QFETCH(bool, opened);
        QCOMPARE(DownloadModel::mayOpenFrom(base), opened);
    }

    // Over plain http from elsewhere the file is kept but not opened.
    void notOpenedFromElsewhereOverHttp() {
        // A name under localhost is not an address of this machine to the trust decision,
        // while curl still takes it to the demo repository on loopback.
        Page page(QStringLiteral("http://downloads.localhost:%1")
                      .arg(QUrl(repository_.baseUrl()).port()));
        Tile tile(QStringLiteral("2.1.0+5"), kDescription, &page);
        const DownloadOutcome outcome = tile.download();
        QCOMPARE(outcome.kind, FailureKind::none);
        QCOMPARE(readFile(outcome.path), kInstaller);
        QVERIFY(desktop_.opened.isEmpty());
        // Kept without being opened, it is marked all the same.
        QCOMPARE(desktop_.quarantined, QStringList{outcome.path});
        QCOMPARE(outcome.message,
                 QStringLiteral("Downloaded to %1 but not opened: it came over an unencrypted "
                                "connection.")
                     .arg(outcome.path));
        QCOMPARE(page.barText(), outcome.message);
    }

    void cleanupTestCase() { repository_.stop(); }
};

SKARVEL_TEST_MAIN(TestDownload)
#include "test_download.moc"
