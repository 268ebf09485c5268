/*
 * Runs DownloadBatch against a local repository server and compares three accounts of each run:
 * what the batch signals and counts, what the server logged, and which files lie in Downloads. A
 * test usually builds a Repository, hands its address to a DownloadRegister, makes a batch over
 * that register, attaches a Recorder and only then calls start(); waitForEnd() spins the event
 * loop until the batch is over. The register holds the downloads, so a batch can join one that is
 * already running, and it can be destroyed while the batch lives on. Tests share the Downloads
 * folder and the list of opened files, which init() empties before each one.
 */
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

#include "models/download_batch.h"
#include "models/download_model.h"
#include "models/download_register.h"
#include "pkg_core/filesystem/zm_paths.h"
#include "pkg_platform/services/http_client.h"
#include "pkg_platform/services/partial_download.h"
#include "recording_desktop_actions.h"
#include "repository_fixture.h"
#include "skarvel_test_main.h"
#include "vo/app_info.h"

using pkg_platform::FailureKind;
using skarvel::AppInfo;
using skarvel::DownloadBatch;
using skarvel::DownloadModel;
using skarvel::DownloadOutcome;
using skarvel::DownloadRegister;

namespace {

// The version asked for everywhere here; it is higher than the 1.0.0 that installed() reports, so
// each item is an update.
const QString kVersion = QStringLiteral("2.0.0");

// Follows the home directory of the process. init() deletes this folder with all its content, so
// the tests need a home made for them.
QString downloads() {
    return QDir::home().filePath(QStringLiteral("Downloads"));
}

// A file that cannot be opened reads as empty, so comparing with an installer's non-empty content
// also fails when the file is missing.
QByteArray readFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Hidden and system entries are listed too, so that an empty result means no leftover of a
// transfer either, not just no installer.
QStringList downloadsListing() {
    return QDir(downloads()).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
}

// Used both for what the repository publishes and for what installed() reports, so the two sides
// always carry the same text.
QString descriptionOf(const QString& package) {
    return QStringLiteral("Tools - ") + package;
}

AppInfo installed(const QString& package) {
    return AppInfo(QStringLiteral("/Applications/%1.app").arg(package), QColor(Qt::blue),
                   descriptionOf(package), package, QStringLiteral("1.0.0"));
}

// The file name comes from DownloadModel itself, so the expected path follows the naming rule the
// download uses instead of repeating it here.
QString targetOf(const QString& package, const QString& version = kVersion) {
    return QDir(downloads())
        .filePath(DownloadModel::installerFileName(installed(package), version));
}

// Keeps the order of the names: item i of the batch is packages.at(i), which the tests rely on
// when they turn a signal's index back into a package.
std::vector<DownloadBatch::Item> itemsOf(const QStringList& packages,
                                         const QString& version = kVersion) {
    std::vector<DownloadBatch::Item> items;
    for (const QString& package : packages) {
        items.push_back({installed(package), version});
    }
    return items;
}

QStringList packageNames(int count) {
    QStringList names;
    for (int i = 1; i <= count; ++i) {
        names << QStringLiteral("tool_%1").arg(i);
    }
    return names;
}

// A repository with the packages' installers at kVersion, of size bytes each.
struct Repository {
    RepositoryFixture fixture;
    QTemporaryDir logs;

    // Everything is published before the server starts. The faults are passed on as server
    // arguments, such as "--slow-download", ahead of the access log that transfers() reads.
    Repository(const QStringList& packages, int bytes, const QStringList& faults = {}) {
        for (const QString& package : packages) {
            fixture.publish(package, kVersion, descriptionOf(package));
            fixture.addInstallers(package, kVersion, descriptionOf(package),
                                  contentOf(package, bytes));
        }
        if (!fixture.start(faults + QStringList{"--access-log", accessLog()})) {
            // QVERIFY would only return from this constructor and let the test go on without a
            // server; qFatal ends the run.
            qFatal("the repository did not start");
        }
    }

    // Gives each package its own bytes, and bytes that tell their position: "tool_1 " is 7 long,
    // so "7 " follows, then "9 ", "11 ", "14 ". A piece lost, repeated or put at the wrong offset
    // therefore shows in a comparison. The last number is cut to reach the exact size.
    static QByteArray contentOf(const QString& package, int bytes) {
        QByteArray content = package.toUtf8() + ' ';
        while (content.size() < bytes) {
            content += QByteArray::number(content.size()) + ' ';
        }
        return content.left(bytes);
    }

    QString accessLog() const { return logs.filePath(QStringLiteral("access.log")); }

    // The installer transfers asked for, with their Range ("-" when none).
    QStringList transfers() const {
        return QString::fromUtf8(readFile(accessLog()))
            .split(u'\n', Qt::SkipEmptyParts)
            .filter(QStringLiteral("GET /installers/"));
    }

    // The most connections the server had open at once.
    int peakConnections() const {
        // Ask once the batch has ended: this request needs a connection too and could raise the
        // peak while downloads run.
        pkg_platform::HttpClient client(2000);
        pkg_platform::HttpReply* status = client.get(fixture.baseUrl() + QStringLiteral("/status"));
        QSignalSpy finished(status, &pkg_platform::HttpReply::finished);
        // The spy sees only signals sent after it was made, so a reply that has already finished
        // must not be waited for. A timeout gives -1, as does a body without the number, and
        // callers tell that from a real peak by asking for at least 1.
        if (!status->isFinished() && !finished.wait(20000)) {
            return -1;
        }
        return QJsonDocument::fromJson(status->response().body)
            .object()
            .value(QStringLiteral("peakConnections"))
            .toInt(-1);
    }

    DownloadModel::RepositoryAddress address() const {
        // The URL is copied into the function, which therefore does not refer back to this
        // Repository.
        return [base = fixture.baseUrl()] { return base; };
    }
};

// What a batch reported, in order.
struct Recorder {
    // Filled by the two handlers below; running is the starts minus the ends so far, and
    // mostRunning its highest value.
    QList<int> started;
    QList<QPair<int, DownloadOutcome>> finished;
    QStringList progressTexts;
    int running = 0;
    int mostRunning = 0;

    // Attach before start(), or the first items may go unrecorded. The batch is the context of
    // both connections, so they last as long as the batch and not the recorder, and the handlers
    // write through this: the recorder must stay where it is and exist for as long as the batch
    // signals.
    explicit Recorder(DownloadBatch& batch) {
        QObject::connect(&batch, &DownloadBatch::itemStarted, &batch, [this, &batch](int index) {
            started << index;
            mostRunning = qMax(mostRunning, ++running);
            // Read inside the handler, so it is the text of that moment. With five items and two
            // at once, the fifth starts when three have ended, which is why the last text expected
            // is "Downloading 4 of 5".
            progressTexts << batch.progressText();
        });
        QObject::connect(&batch, &DownloadBatch::itemFinished, &batch,
                         [this](int index, const DownloadOutcome& outcome) {
                             --running;
                             finished.append({index, outcome});
                         });
    }
};

// Call after start(): a batch that is not running passes at once. The spy is made before the
// check, and false means that 60 seconds went by without an end.
bool waitForEnd(DownloadBatch& batch) {
    QSignalSpy finished(&batch, &DownloadBatch::finished);
    return !batch.isRunning() || finished.wait(60000);
}

}  // namespace

class TestDownloadBatch : public QObject {
    Q_OBJECT

    RecordingDesktopActions desktop_;

private slots:
    // Qt Test calls this before each test function and each data row, so no row of summary() finds
    // the files of the one before.
    void init() {
        QDir(downloads()).removeRecursively();
        QVERIFY(QDir().mkpath(downloads()));
        pkg_core::ZMPaths::resetForTesting();
        desktop_.opened.clear();
    }

    // Five installers, never more than two at a time: by the batch's own count and by the
    // connections the server saw. Each is the repository's file.
    void atMostTwoAtATime() {
        const QStringList packages = packageNames(5);
        Repository repository(packages, 3 * 1024, {"--slow-download"});
        // Inside the tests this name hides the helper downloads(); targetOf() and
        // downloadsListing() still use the helper.
        DownloadRegister downloads(nullptr, repository.address());
        DownloadBatch batch(downloads, itemsOf(packages), DownloadModel::AfterDownload::keep);
        Recorder recorder(batch);
        batch.start();
        QVERIFY(waitForEnd(batch));

        // The expected starts here and in cancelWholeBatch(), the progress texts and the two ends
        // in registerGoesFirst() are written out for kAtOnce being 2, and must change with it.
        QCOMPARE(recorder.started, (QList<int>{0, 1, 2, 3, 4}));
        QCOMPARE(recorder.finished.size(), 5);
        QCOMPARE(recorder.mostRunning, DownloadBatch::kAtOnce);
        const int peak = repository.peakConnections();
        // The batch's own count must reach the limit exactly, while the server's peak only has to
        // stay within it; the lower bound catches the -1 of a failed status request.
        QVERIFY2(peak >= 1 && peak <= DownloadBatch::kAtOnce, qPrintable(QString::number(peak)));
        QCOMPARE(batch.ended(), 5);
        QCOMPARE(batch.saved(), 5);
        QCOMPARE(batch.failed(), 0);
        for (const QString& package : packages) {
            QCOMPARE(readFile(targetOf(package)), Repository::contentOf(package, 3 * 1024));
        }
        QCOMPARE(repository.transfers().size(), 5);
        // Kept, not opened: several installers are not all opened at once.
        QVERIFY(desktop_.opened.isEmpty());
        // The count the user waits on: the first two start together, each later one when an
        // earlier one has ended.
        QCOMPARE(recorder.progressTexts,
                 (QStringList{"Downloading 1 of 5", "Downloading 1 of 5", "Downloading 2 of 5",
                              "Downloading 3 of 5", "Downloading 4 of 5"}));
        QCOMPARE(batch.summary(), QStringLiteral("Saved 5 installers in Downloads"));
    }

    // The summary counts what was saved and what failed: a version the repository has no
    // installer of is not confirmed.
    void summary_data() {
        QTest::addColumn<QStringList>("published");
        QTest::addColumn<QStringList>("asked");
        QTest::addColumn<int>("saved");
        QTest::addColumn<int>("failed");
        QTest::addColumn<QString>("summary");
        QTest::newRow("one") << QStringList{"tool_1"} << QStringList{"tool_1"} << 1 << 0
                             << "Saved 1 installer in Downloads";
        QTest::newRow("three") << QStringList{"tool_1", "tool_2", "tool_3"}
                               << QStringList{"tool_1", "tool_2", "tool_3"} << 3 << 0
                               << "Saved 3 installers in Downloads";
        QTest::newRow("one of two") << QStringList{"tool_1"} << QStringList{"tool_1", "tool_2"} << 1
                                    << 1 << "Saved 1 of 2 installers in Downloads; 1 failed";
        // Publishing tool_3 keeps the repository non-empty, so both items fail because their
        // package is absent, not because there is nothing published at all.
        QTest::newRow("none of two") << QStringList{"tool_3"} << QStringList{"tool_1", "tool_2"}
                                     << 0 << 2 << "Saved 0 of 2 installers in Downloads; 2 failed";
    }
    void summary() {
        QFETCH(QStringList, published);
        QFETCH(QStringList, asked);
        QFETCH(int, saved);
        QFETCH(int, failed);
        QFETCH(QString, summary);
        Repository repository(published, 100);
        DownloadRegister downloads(nullptr, repository.address());
        DownloadBatch batch(downloads, itemsOf(asked), DownloadModel::AfterDownload::keep);
        Recorder recorder(batch);
        batch.start();
        QVERIFY(waitForEnd(batch));
        QCOMPARE(batch.saved(), saved);
        QCOMPARE(batch.failed(), failed);
        QCOMPARE(batch.summary(), summary);
        // Items may end in any order, so the index, not the position in this list, picks the
        // package.
        for (const auto& [index, outcome] : recorder.finished) {
            const QString package = asked.at(index);
            if (published.contains(package)) {
                QCOMPARE(outcome.kind, FailureKind::none);
                QCOMPARE(outcome.path, targetOf(package));
            } else {
                QCOMPARE(outcome.kind, FailureKind::notConfirmed);
                QVERIFY(!QFile::exists(targetOf(package)));
            }
        }
    }

    // An empty batch ends too, after start() has returned.
    void emptyBatch() {
        DownloadRegister downloads(nullptr, [] { return QStringLiteral("http://127.0.0.1:9"); });
        DownloadBatch batch(downloads, {}, DownloadModel::AfterDownload::keep);
        QSignalSpy finished(&batch, &DownloadBatch::finished);
        batch.start();
        // The end must not be signalled from within start(), so a caller may still connect after
        // that call.
        QCOMPARE(finished.size(), 0);
        QVERIFY(finished.wait(10000));
        QCOMPARE(batch.ended(), 0);
        QVERIFY(!batch.isRunning());
    }

    // One cancel stops the whole batch: what runs ends as cancelled (and, as the user's
    // cancel, leaves nothing behind), what waits never starts.
    void cancelWholeBatch() {
        const QStringList packages = packageNames(4);
        Repository repository(packages, 200 * 1024, {"--slow-download"});
        DownloadRegister downloads(nullptr, repository.address());
        DownloadBatch batch(downloads, itemsOf(packages), DownloadModel::AfterDownload::keep);
        Recorder recorder(batch);
        batch.start();
        // model(0) is null until the item has started. Waiting for received bytes makes the cancel
        // hit a transfer under way, so that there is something to clean up; the size and the slow
        // server keep it from ending first.
        QTRY_VERIFY_WITH_TIMEOUT(batch.model(0) != nullptr && batch.model(0)->received() > 0,
                                 30000);
        batch.cancel();
        QVERIFY(waitForEnd(batch));
        QVERIFY(batch.isCancelled());
        QCOMPARE(recorder.started, (QList<int>{0, 1}));
        QCOMPARE(recorder.finished.size(), 2);
        for (const auto& [index, outcome] : recorder.finished) {
            QCOMPARE(outcome.kind, FailureKind::cancelled);
        }
        QVERIFY(batch.model(2) == nullptr);
        QVERIFY(batch.model(3) == nullptr);
        // Cancelled items count neither as saved nor as failed, and the summary names them apart.
        QCOMPARE(batch.failed(), 0);
        QCOMPARE(batch.summary(),
                 QStringLiteral("Saved 0 of 4 installers in Downloads; the rest was cancelled"));
        // Retried, because the files may go a little after the batch has ended.
        QTRY_COMPARE_WITH_TIMEOUT(downloadsListing(), QStringList(), 20000);
    }

    // A download that a click started already goes on; its end counts once in the batch, and
    // the installer is transferred once.
    void itemRunningFromAClickCountsOnce() {
        const QStringList packages = packageNames(2);
        Repository repository(packages, 8 * 1024, {"--slow-download"});
        DownloadRegister downloads(nullptr, repository.address());
        DownloadModel& clicked = downloads.start(installed(packages.at(0)), kVersion);
        // The case needs the clicked download to be still running when the batch starts.
        QVERIFY(clicked.isBusy());
        DownloadBatch batch(downloads, itemsOf(packages), DownloadModel::AfterDownload::keep);
        Recorder recorder(batch);
        batch.start();
        QVERIFY(waitForEnd(batch));
        QCOMPARE(recorder.finished.size(), 2);
        QCOMPARE(batch.ended(), 2);
        QCOMPARE(batch.saved(), 2);
        // The same object, not an equal one: the batch has joined the download the register
        // already had.
        QCOMPARE(batch.model(0), &clicked);
        // The closing slash keeps the filter to this one package; "tool_1" alone would also match
        // "tool_10".
        QCOMPARE(repository.transfers().filter(QStringLiteral("/installers/tool_1/")).size(), 1);
        QCOMPARE(repository.transfers().filter(QStringLiteral("/installers/tool_2/")).size(), 1);
        // The click's own download opens its installer, as a click does.
        QCOMPARE(desktop_.opened, QStringList{targetOf(packages.at(0))});
    }

    // The register going first (the program quitting) ends the running items as cancelled and
    // the batch with them, instead of leaving it waiting; what they received stays, and the
    // next batch continues it.
    void registerGoesFirst() {
        const QStringList packages = packageNames(3);
        Repository repository(packages, 200 * 1024, {"--slow-download"});
        // Held by pointer so that it can be destroyed before the batch, which the order of plain
        // locals would not allow.
        auto downloads = std::make_unique<DownloadRegister>(nullptr, repository.address());
        DownloadBatch batch(*downloads, itemsOf(packages), DownloadModel::AfterDownload::keep);
        Recorder recorder(batch);
        // Made before start() and kept over the reset, so it also shows that the end is signalled
        // exactly once.
        QSignalSpy finished(&batch, &DownloadBatch::finished);
        batch.start();
        QTRY_VERIFY_WITH_TIMEOUT(batch.model(0) != nullptr && batch.model(0)->received() > 0,
                                 30000);
        downloads.reset();
        QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, 20000);
        QVERIFY(!batch.isRunning());
        QCOMPARE(recorder.finished.size(), 2);
        for (const auto& [index, outcome] : recorder.finished) {
            QCOMPARE(outcome.kind, FailureKind::cancelled);
        }
        QVERIFY(batch.model(2) == nullptr);
        // What was received lies under a separate partial path, so an unfinished file never
        // appears under the installer's name.
        const QString part = pkg_platform::HttpClient::partialPath(targetOf(packages.at(0)));
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(part) && QFileInfo(part).size() > 0, 20000);
        QVERIFY(!QFile::exists(targetOf(packages.at(0))));
        // The lock goes once the dropped transfer has wound down on the network thread.
        QTRY_VERIFY_WITH_TIMEOUT(
            !QFile::exists(pkg_platform::PartialDownload::lockPath(targetOf(packages.at(0)))),
            20000);

        // A new register knows nothing of the earlier download, so the resumed batch has only the
        // files on disk to continue from.
        DownloadRegister again(nullptr, repository.address());
        DownloadBatch resumed(again, itemsOf({packages.at(0)}), DownloadModel::AfterDownload::keep);
        resumed.start();
        QVERIFY(waitForEnd(resumed));
        QCOMPARE(resumed.saved(), 1);
        QCOMPARE(readFile(targetOf(packages.at(0))),
                 Repository::contentOf(packages.at(0), 200 * 1024));
        const QStringList transfers =
            repository.transfers().filter(QStringLiteral("/installers/tool_1/"));
        // Two requests in all: the one that was broken off and the one that continued it. The
        // second must carry a byte range, where a fresh start would be logged with "-". Together
        // with the content check this shows that the old and new parts join without a gap.
        QCOMPARE(transfers.size(), 2);
        QVERIFY2(transfers.last().contains(QStringLiteral(" bytes=")),
                 qPrintable(transfers.last()));
    }
};

// The .moc include after this is needed because the Q_OBJECT class is defined in a .cpp file, so
// its generated code has to be compiled here.
SKARVEL_TEST_GUILESS_MAIN(TestDownloadBatch)
#include "test_download_batch.moc"
