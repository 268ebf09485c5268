#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QPointer>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <memory>

#ifdef Q_OS_UNIX
#include <sys/resource.h>
#endif

#include "pkg_platform/services/http_client.h"
#include "pkg_platform/services/pub_repository.h"
#include "pkg_platform/utils/media_type.h"
#include "server_process.h"
#include "socket_fixtures.h"

using namespace pkg_platform;

namespace {

const QString kPackage = QStringLiteral("app");
const QString kVersion = QStringLiteral("1.2.0+4");
const QString kInstaller = QStringLiteral("Tool Suite Installer (arm64)-1.2.0+4.dmg");
const QByteArray kPackageJson =
    R"({"latest":{"pubspec":{"name":"app","version":"1.2.0+4","description":"Tool Suite"}}})";

// Waits for the reply's end; the limit only keeps a broken build from hanging the run.
bool waitFor(HttpReply* reply, int limitMs = 20000) {
    QSignalSpy spy(reply, &HttpReply::finished);
    if (!reply->isFinished()) {
        spy.wait(limitMs);
    }
    return reply->isFinished();
}

void writeFile(const QString& path, const QByteArray& content) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
}

QByteArray readFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

}  // namespace

class TestHttpClient : public QObject {
    Q_OBJECT

private:
    // A server over the test data folder with the given fault options; its base address.
    QString startServer(ServerProcess& server, const QStringList& options = {}) {
        const quint16 port = server.start(
            QStringLiteral(DEMO_REPOSITORY),
            QStringList{"--port", "0", "--data", data_.path(), "--record-log", recordLog()} +
                options,
            QStringLiteral("http://127.0.0.1:(\\d+)"));
        return port != 0 ? QStringLiteral("http://127.0.0.1:%1").arg(port) : QString();
    }
    QString recordLog() const { return data_.filePath(QStringLiteral("records.log")); }
    QString target() const { return downloads_->filePath(kInstaller); }
    QString partial() const { return HttpClient::partialPath(target()); }
    QStringList downloadsContent() const {
        return QDir(downloads_->path())
            .entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
    }

    QTemporaryDir data_;
    std::unique_ptr<QTemporaryDir> downloads_;
    QByteArray installer_;
    ServerProcess server_;
    QString base_;

private slots:
    void initTestCase() {
        QVERIFY(data_.isValid());
        writeFile(data_.filePath("packages/app.json"), kPackageJson);
        writeFile(data_.filePath("packages/plain.json"),
                  R"({"latest":{"pubspec":{"name":"plain"}}})");
        installer_.resize(600 * 1024);
        QRandomGenerator generator(7);
        for (char& c : installer_) {
            c = static_cast<char>(generator.bounded(256));
        }
        writeFile(data_.filePath("installers/app/1.2.0+4/" + kInstaller), installer_);
        writeFile(data_.filePath("installers/app/1.2.0+4/empty.dmg"), QByteArray());
        base_ = startServer(server_);
        QVERIFY2(!base_.isEmpty(), qPrintable(server_.errorOutput()));
    }

    void init() {
        downloads_ = std::make_unique<QTemporaryDir>();
        QVERIFY(downloads_->isValid());
    }

    // The first requests of the process are made before libcurl is loaded: they wait for
    // it, and a reply cancelled or destroyed meanwhile ends as it would later.
    void requestsMadeFirstWaitForTheLibrary() {
        HttpClient client(200);
        HttpReply* found = client.get(base_ + "/api/packages/app");
        HttpReply* cancelled = client.get(base_ + "/api/packages/app");
        delete client.get(base_ + "/api/packages/app");
        HttpReply* missing = client.get(base_ + "/api/packages/none");
        cancelled->cancel();
        QVERIFY(waitFor(found));
        QVERIFY(waitFor(missing));
        QVERIFY(waitFor(cancelled));
        QCOMPARE(found->response().status, 200);
        QCOMPARE(found->response().body, kPackageJson);
        QCOMPARE(missing->response().status, 404);
        QVERIFY(!cancelled->succeeded());
        QCOMPARE(cancelled->errorText(), QStringLiteral("Cancelled"));
    }

    void getAnswers_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("json");
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("package") << "/api/packages/app" << 200 << true << kPackageJson;
        QTest::newRow("unknown package") << "/api/packages/none" << 404 << true << QByteArray();
        QTest::newRow("no route") << "/nothing/here" << 404 << true << QByteArray();
        QTest::newRow("encoded dot segments refused")
            << "/api/packages/%2E%2E" << 400 << true << QByteArray();
    }
    void getAnswers() {
        QFETCH(QString, path);
        QFETCH(int, status);
        QFETCH(bool, json);
        QFETCH(QByteArray, body);
        HttpClient client(200);
        HttpReply* reply = client.get(base_ + path);
        QVERIFY(waitFor(reply));
        QVERIFY2(reply->succeeded(), qPrintable(reply->errorText()));
        QCOMPARE(reply->errorText(), QString());
        QCOMPARE(reply->response().status, status);
        QCOMPARE(isJsonMediaType(reply->response().contentType), json);
        if (!body.isEmpty()) {
            QCOMPARE(reply->response().body, body);
        }
    }

    void notJsonBody() {
        ServerProcess server;
        const QString base = startServer(server, {"--not-json"});
        QVERIFY(!base.isEmpty());
        PubRepository repository(base);
        HttpReply* reply = repository.queryPackage(kPackage);
        QVERIFY(waitFor(reply));
        QCOMPARE(reply->response().status, 200);
        QVERIFY(!isJsonMediaType(reply->response().contentType));
        QVERIFY(reply->response().body.startsWith("<html>"));
        QVERIFY(!PubRepository::parsePackageAnswer(reply->response()).isObject);
    }

    // Connecting is limited, answering is not: a quick connect with a slow answer succeeds.
    void slowAnswerAfterQuickConnect() {
        ServerProcess server;
        const QString base = startServer(server, {"--delay-ms", "2000"});
        QVERIFY(!base.isEmpty());
        PubRepository repository(base);
        HttpReply* reply = repository.queryPackage(kPackage);
        QVERIFY(waitFor(reply));
        QVERIFY2(reply->succeeded(), qPrintable(reply->errorText()));
        QCOMPARE(reply->response().status, 200);
        QCOMPARE(PubRepository::parsePackageAnswer(reply->response()).version, kVersion);
    }

    void connectionFailures_data() {
        QTest::addColumn<bool>("fullBacklog");
        QTest::newRow("refused") << false;
        // Without the connection time-out the system's own would take minutes.
        QTest::newRow("not accepted") << true;
    }
    void connectionFailures() {
        QFETCH(bool, fullBacklog);
        std::unique_ptr<socket_fixtures::Listener> listener;
        quint16 port = 0;
        if (fullBacklog) {
            listener = std::make_unique<socket_fixtures::Listener>(true);
            port = listener->port();
        } else {
            port = socket_fixtures::closedPort();
        }
        PubRepository repository(QStringLiteral("http://127.0.0.1:%1").arg(port));
        HttpReply* reply = repository.queryPackage(kPackage);
        QVERIFY(waitFor(reply, 10000));
        QVERIFY(!reply->succeeded());
        QVERIFY2(reply->errorText().contains(QStringLiteral("127.0.0.1")),
                 qPrintable(reply->errorText()));
        QVERIFY(reply->errorText().startsWith(QStringLiteral("GET http://127.0.0.1:")));
    }

    void onlyHttpSchemes() {
        QFile::remove(data_.filePath("secret.txt"));
        writeFile(data_.filePath("secret.txt"), "local");
        HttpClient client(200);
        HttpReply* reply = client.get("file://" + data_.filePath("secret.txt"));
        QVERIFY(waitFor(reply));
        QVERIFY(!reply->succeeded());
        QVERIFY2(reply->errorText().contains(QStringLiteral("file")),
                 qPrintable(reply->errorText()));
        QCOMPARE(reply->response().body, QByteArray());
    }

    // The callback runs once with the outcome and the reply goes, also when it is
    // registered after the reply has finished.
    void onFinishedRunsOnceAndDeletes_data() {
        QTest::addColumn<bool>("late");
        QTest::newRow("registered before the end") << false;
        QTest::newRow("registered after the end") << true;
    }
    void onFinishedRunsOnceAndDeletes() {
        QFETCH(bool, late);
        HttpClient client(200);
        QPointer<HttpReply> reply = client.get(base_ + "/api/packages/app");
        if (late) {
            QVERIFY(waitFor(reply));
        }
        QObject context;
        QList<int> statuses;
        reply->onFinished(&context, [&](HttpReply& r) { statuses << r.response().status; });
        QTRY_VERIFY_WITH_TIMEOUT(reply.isNull(), 10000);
        QCOMPARE(statuses, QList<int>{200});
    }

    // Two hundred queries at once against a server with a listen queue of five: they share
    // a few kept-alive connections, and none fails for waiting for one.
    void burstAgainstSmallListenQueue() {
        ServerProcess server;
        const QString base = startServer(server, {"--backlog", "5"});
        QVERIFY(!base.isEmpty());
        PubRepository repository(base);
        QList<HttpReply*> replies;
        for (int i = 0; i < 200; ++i) {
            replies << repository.queryPackage(kPackage);
        }
        int answered = 0;
        QStringList failures;
        for (HttpReply* reply : replies) {
            reply->onFinished(&repository, [&](HttpReply& r) {
                ++answered;
                if (!r.succeeded() || r.response().status != 200) {
                    failures << r.errorText() + QString::number(r.response().status);
                }
            });
        }
        QTRY_COMPARE_WITH_TIMEOUT(answered, 200, 60000);
        QVERIFY2(failures.isEmpty(), qPrintable(failures.join(u'\n')));
    }

    // No byte for the stall bound fails the request with a message that says so; a slow
    // transfer that keeps moving is never cut.
    void stallBound_data() {
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<bool>("download");
        QTest::addColumn<bool>("failed");
        QTest::newRow("query answer stalls") << QStringList{"--stall-after", "0"} << false << true;
        QTest::newRow("download stalls mid-body")
            << QStringList{"--stall-after", "100000"} << true << true;
        QTest::newRow("slow download keeps moving")
            << QStringList{"--slow-download", "--fail-once-at", "8192"} << true << false;
    }
    void stallBound() {
        QFETCH(QStringList, options);
        QFETCH(bool, download);
        QFETCH(bool, failed);
        ServerProcess server;
        const QString base = startServer(server, options);
        QVERIFY(!base.isEmpty());
        HttpClient::setDefaultStallTimeoutMs(300);
        PubRepository repository(base);
        HttpClient::setDefaultStallTimeoutMs(HttpClient::kStallTimeoutMs);
        HttpReply* reply =
            download ? repository.downloadInstaller(kPackage, kVersion, kInstaller, target())
                     : repository.queryPackage(kPackage);
        QVERIFY(waitFor(reply));
        if (failed) {
            QVERIFY(!reply->succeeded());
            QVERIFY2(
                reply->errorText().endsWith(QStringLiteral("The server stopped sending for 0.3 s")),
                qPrintable(reply->errorText()));
            // What arrived stays for a resume.
            QCOMPARE(QFileInfo(partial()).size(), download ? 100000 : 0);
        } else {
            // Cut at byte 8192 after 800 ms of slow sending: the transfer ran well past the
            // bound while bytes kept coming.
            QVERIFY(!reply->succeeded());
            QVERIFY2(!reply->errorText().contains(QStringLiteral("stopped sending")),
                     qPrintable(reply->errorText()));
        }
    }

    void overallLimitOfQueries() {
        ServerProcess server;
        const QString base = startServer(server, {"--delay-ms", "3000"});
        QVERIFY(!base.isEmpty());
        HttpClient client(200);
        client.setTotalTimeoutMs(300);
        HttpReply* reply = client.get(base + "/api/packages/app");
        QVERIFY(waitFor(reply));
        QVERIFY(!reply->succeeded());
        QVERIFY2(reply->errorText().contains(QStringLiteral("timed out"), Qt::CaseInsensitive),
                 qPrintable(reply->errorText()));
    }

    // A server that moved answers the queries through its redirect; the download takes the
    // redirect as its (failed) answer.
    void queriesFollowRedirects() {
        ServerProcess server;
        const QString base = startServer(server, {"--moved-to", "/v2"});
        QVERIFY(!base.isEmpty());
        PubRepository repository(base);
        HttpReply* query = repository.queryPackage(kPackage);
        QVERIFY(waitFor(query));
        QVERIFY2(query->succeeded(), qPrintable(query->errorText()));
        QCOMPARE(query->response().status, 200);
        QCOMPARE(PubRepository::parsePackageAnswer(query->response()).version, kVersion);
        HttpReply* installer = repository.queryInstaller(kPackage, kVersion, kInstaller);
        QVERIFY(waitFor(installer));
        QCOMPARE(installer->response().status, 200);
        HttpReply* download =
            repository.downloadInstaller(kPackage, kVersion, kInstaller, target());
        QVERIFY(waitFor(download));
        QVERIFY(!download->succeeded());
        QCOMPARE(download->response().status, 301);
    }

    void redirectIsNotFollowed() {
        ServerProcess server;
        const QString base = startServer(server, {"--status", "302"});
        QVERIFY(!base.isEmpty());
        HttpClient client(500);
        HttpReply* reply = client.get(base + "/installers/app/versions/1/x.dmg");
        QVERIFY(waitFor(reply));
        QVERIFY2(reply->succeeded(), qPrintable(reply->errorText()));
        QCOMPARE(reply->response().status, 302);
        QCOMPARE(reply->response().body, QByteArray(R"({"status":302})"));
    }

    void putSendsNoBodyAndRecordsDecodedValues() {
        QFile::remove(recordLog());
        PubRepository repository(base_);
        HttpReply* reply = repository.recordUsage(kPackage, kVersion, "a/b c", "..", "macos");
        QVERIFY(waitFor(reply));
        QVERIFY2(reply->succeeded(), qPrintable(reply->errorText()));
        QCOMPARE(reply->response().status, 200);
        QCOMPARE(readFile(recordLog()), QByteArray("app\t1.2.0+4\ta/b c\t..\tmacos\n"));
    }

    void installerQuery_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<bool>("exists");
        QTest::newRow("present") << kInstaller << true;
        QTest::newRow("absent") << "Tool Suite Installer (x86_64)-1.2.0+4.dmg" << false;
    }
    void installerQuery() {
        QFETCH(QString, file);
        QFETCH(bool, exists);
        PubRepository repository(base_);
        HttpReply* reply = repository.queryInstaller(kPackage, kVersion, file);
        QVERIFY(waitFor(reply));
        QCOMPARE(reply->response().status, exists ? 200 : 404);
        const InstallerAnswer answer = PubRepository::parseInstallerAnswer(reply->response());
        QCOMPARE(answer.exists, exists);
        if (exists) {
            QCOMPARE(answer.size, installer_.size());
            QCOMPARE(answer.sha256,
                     QString::fromLatin1(
                         QCryptographicHash::hash(installer_, QCryptographicHash::Sha256).toHex()));
        }
    }

    void downloadWithProgress() {
        writeFile(target(), "an older installer");
        PubRepository repository(base_);
        const QString sha =
            QCryptographicHash::hash(installer_, QCryptographicHash::Sha256).toHex();
        HttpReply* reply =
            repository.downloadInstaller(kPackage, kVersion, kInstaller, target(), sha);
        QSignalSpy progress(reply, &HttpReply::progress);
        QVERIFY(waitFor(reply));
        QVERIFY2(reply->succeeded(), qPrintable(reply->errorText()));
        QCOMPARE(reply->response().status, 200);
        QCOMPARE(reply->filePath(), target());
        QCOMPARE(reply->sha256(), sha);
        QCOMPARE(readFile(target()), installer_);
        QCOMPARE(downloadsContent(), QStringList{kInstaller});
        QVERIFY(!progress.isEmpty());
        qint64 previous = -1;
        for (const QList<QVariant>& report : progress) {
            QVERIFY(report.at(0).toLongLong() >= previous);
            previous = report.at(0).toLongLong();
        }
        QCOMPARE(progress.last().at(0).toLongLong(), installer_.size());
        QCOMPARE(progress.last().at(1).toLongLong(), installer_.size());
    }

    // Every failed download leaves the folder as it was: the old file intact, no fragment.
    void failedDownloadWritesNothing_data() {
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("sha256");
        QTest::addColumn<QString>("error");
        QTest::addColumn<bool>("keepsPartial");
        QTest::newRow("404") << QStringList{} << "missing.dmg" << QString() << "HTTP status 404"
                             << false;
        QTest::newRow("500") << QStringList{"--status", "500"} << kInstaller << QString()
                             << "HTTP status 500" << false;
        QTest::newRow("redirect") << QStringList{"--status", "301"} << kInstaller << QString()
                                  << "HTTP status 301" << false;
        // Cut short: the hidden partial file stays for a resume.
        QTest::newRow("closed midway") << QStringList{"--close-midway"} << kInstaller << QString()
                                       << "GET http://127.0.0.1:" << true;
        QTest::newRow("checksum mismatch")
            << QStringList{} << kInstaller << QString(64, u'0') << "Checksum mismatch" << false;
    }
    void failedDownloadWritesNothing() {
        QFETCH(QStringList, options);
        QFETCH(QString, file);
        QFETCH(QString, sha256);
        QFETCH(bool, keepsPartial);
        QFETCH(QString, error);
        ServerProcess server;
        const QString base = startServer(server, options);
        QVERIFY(!base.isEmpty());
        writeFile(target(), "an older installer");
        PubRepository repository(base);
        HttpReply* reply = repository.downloadInstaller(kPackage, kVersion, file, target(), sha256);
        QVERIFY(waitFor(reply));
        QVERIFY(!reply->succeeded());
        QVERIFY2(reply->errorText().contains(error), qPrintable(reply->errorText()));
        QCOMPARE(reply->filePath(), QString());
        QCOMPARE(readFile(target()), QByteArray("an older installer"));
        QStringList expected{kInstaller};
        if (keepsPartial) {
            expected << QFileInfo(partial()).fileName()
                     << QFileInfo(partial()).fileName() + ".meta";
            QCOMPARE(readFile(partial()), installer_.left(installer_.size() / 2));
        }
        QStringList content = downloadsContent();
        content.sort();
        expected.sort();
        QCOMPARE(content, expected);
    }

    // A download cut short continues with a Range request guarded by If-Range; a server
    // that answers 200 instead starts it over. The checksum covers the whole file either way.
    void resume_data() {
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<int>("status");
        QTest::newRow("continued") << QStringList{"--fail-once-at", "200000"} << 206;
        QTest::newRow("server ignores Range")
            << QStringList{"--fail-once-at", "200000", "--ignore-range"} << 200;
    }
    void resume() {
        QFETCH(QStringList, options);
        QFETCH(int, status);
        const QString log = data_.filePath("access.log");
        QFile::remove(log);
        ServerProcess server;
        const QString base = startServer(server, options + QStringList{"--access-log", log});
        QVERIFY(!base.isEmpty());
        PubRepository repository(base);
        const QString sha =
            QCryptographicHash::hash(installer_, QCryptographicHash::Sha256).toHex();
        HttpReply* first =
            repository.downloadInstaller(kPackage, kVersion, kInstaller, target(), sha);
        QVERIFY(waitFor(first));
        QVERIFY(!first->succeeded());
        QCOMPARE(QFileInfo(partial()).size(), 200000);

        HttpReply* second =
            repository.downloadInstaller(kPackage, kVersion, kInstaller, target(), sha);
        QSignalSpy progress(second, &HttpReply::progress);
        QVERIFY(waitFor(second));
        QVERIFY2(second->succeeded(), qPrintable(second->errorText()));
        QCOMPARE(second->response().status, status);
        QCOMPARE(readFile(target()), installer_);
        QCOMPARE(second->sha256(), sha);
        QCOMPARE(downloadsContent(), QStringList{kInstaller});
        // Progress counts the whole file, the part already held included.
        QCOMPARE(progress.last().at(0).toLongLong(), installer_.size());
        QCOMPARE(progress.last().at(1).toLongLong(), installer_.size());
        const QStringList requests =
            QString::fromUtf8(readFile(log)).split(u'\n', Qt::SkipEmptyParts);
        QCOMPARE(requests.size(), 2);
        QVERIFY2(requests.at(0).endsWith(QStringLiteral(" -")), qPrintable(requests.at(0)));
        // The Range is asked for either way; the server decides.
        QVERIFY2(requests.at(1).endsWith(QStringLiteral(" bytes=200000-")),
                 qPrintable(requests.at(1)));
    }

    // An installer of tens of megabytes is handed to the disk piece by piece while it
    // arrives; whole or continued, the file must hold exactly what was sent.
    void largeDownloadArrivesWhole_data() {
        QTest::addColumn<QStringList>("options");
        QTest::newRow("whole") << QStringList{};
        QTest::newRow("continued past a hand-over") << QStringList{"--fail-once-at", "12000000"};
    }
    void largeDownloadArrivesWhole() {
        QFETCH(QStringList, options);
        const QString name = QStringLiteral("large.dmg");
        QByteArray large(20 * 1024 * 1024 + 123, Qt::Uninitialized);
        QRandomGenerator(11).fillRange(reinterpret_cast<quint32*>(large.data()), large.size() / 4);
        writeFile(data_.filePath("installers/app/1.2.0+4/" + name), large);
        ServerProcess server;
        const QString base = startServer(server, options);
        QVERIFY(!base.isEmpty());
        PubRepository repository(base);
        const QString target = downloads_->filePath(name);
        const QString sha = QCryptographicHash::hash(large, QCryptographicHash::Sha256).toHex();
        HttpReply* reply = repository.downloadInstaller(kPackage, kVersion, name, target, sha);
        QVERIFY(waitFor(reply, 60000));
        if (!options.isEmpty()) {
            QVERIFY(!reply->succeeded());
            QCOMPARE(QFileInfo(HttpClient::partialPath(target)).size(), 12000000);
            reply = repository.downloadInstaller(kPackage, kVersion, name, target, sha);
            QVERIFY(waitFor(reply, 60000));
        }
        QVERIFY2(reply->succeeded(), qPrintable(reply->errorText()));
        QCOMPARE(reply->sha256(), sha);
        QVERIFY(readFile(target) == large);
        QCOMPARE(downloadsContent(), QStringList{name});
    }

#ifdef Q_OS_UNIX
    // A file that cannot be written (here: past the process's file size limit, as a full disk
    // would) fails the download with the reason and leaves the folder as it was.
    void writeFailureFailsTheDownload() {
        ServerProcess server;
        const QString base = startServer(server);
        QVERIFY(!base.isEmpty());
        writeFile(target(), "an older installer");
        PubRepository repository(base);
        rlimit saved{};
        QCOMPARE(getrlimit(RLIMIT_FSIZE, &saved), 0);
        rlimit limited = saved;
        limited.rlim_cur = 100 * 1024;
        const auto savedHandler = std::signal(SIGXFSZ, SIG_IGN);
        QCOMPARE(setrlimit(RLIMIT_FSIZE, &limited), 0);
        HttpReply* reply = repository.downloadInstaller(kPackage, kVersion, kInstaller, target());
        const bool finished = waitFor(reply);
        setrlimit(RLIMIT_FSIZE, &saved);
        std::signal(SIGXFSZ, savedHandler);
        QVERIFY(finished);
        QVERIFY(!reply->succeeded());
        QVERIFY2(reply->errorText().startsWith(QStringLiteral("Cannot write ") + partial()),
                 qPrintable(reply->errorText()));
        QCOMPARE(readFile(target()), QByteArray("an older installer"));
        QCOMPARE(downloadsContent(), QStringList{kInstaller});
    }
#endif

    void stalePartialsAreRemoved() {
        const QString old = downloads_->filePath(".old.dmg.part");
        const QString fresh = downloads_->filePath(".fresh.dmg.part");
        writeFile(old, "old");
        writeFile(old + ".meta", "old");
        writeFile(fresh, "fresh");
        writeFile(downloads_->filePath("kept.dmg"), "an installer");
        const QDateTime eightDaysAgo = QDateTime::currentDateTime().addDays(-8);
        for (const QString& path : {old, old + ".meta", downloads_->filePath("kept.dmg")}) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::ReadWrite));
            QVERIFY(file.setFileTime(eightDaysAgo, QFileDevice::FileModificationTime));
        }
        QCOMPARE(HttpClient::removeStalePartials(downloads_->path()), 2);
        QStringList content = downloadsContent();
        content.sort();
        QCOMPARE(content, (QStringList{".fresh.dmg.part", "kept.dmg"}));
    }

    void emptyInstallerGivesEmptyFile() {
        writeFile(target(), "an older installer");
        PubRepository repository(base_);
        HttpReply* reply = repository.downloadInstaller(kPackage, kVersion, "empty.dmg", target());
        QVERIFY(waitFor(reply));
        QVERIFY2(reply->succeeded(), qPrintable(reply->errorText()));
        QVERIFY(QFile::exists(target()));
        QCOMPARE(readFile(target()), QByteArray());
        QCOMPARE(downloadsContent(), QStringList{kInstaller});
    }

    void missingTargetFolderFails() {
        PubRepository repository(base_);
        const QString path = downloads_->filePath("missing/" + kInstaller);
        HttpReply* reply = repository.downloadInstaller(kPackage, kVersion, kInstaller, path);
        QVERIFY(waitFor(reply));
        QVERIFY(!reply->succeeded());
        QVERIFY2(reply->errorText().startsWith(QStringLiteral("Cannot create ")),
                 qPrintable(reply->errorText()));
        QCOMPARE(downloadsContent(), QStringList());
    }

    void cancelledDownloadLeavesNoFile() {
        ServerProcess server;
        const QString base = startServer(server, {"--slow-download"});
        QVERIFY(!base.isEmpty());
        PubRepository repository(base);
        HttpReply* reply = repository.downloadInstaller(kPackage, kVersion, kInstaller, target());
        QSignalSpy progress(reply, &HttpReply::progress);
        QTRY_VERIFY_WITH_TIMEOUT(!progress.isEmpty() && progress.last().at(0).toLongLong() > 0,
                                 10000);
        QVERIFY(!downloadsContent().isEmpty());  // the fragment being written
        reply->cancel();
        QVERIFY(waitFor(reply));
        QVERIFY(!reply->succeeded());
        QCOMPARE(reply->errorText(), QStringLiteral("Cancelled"));
        QCOMPARE(downloadsContent(), QStringList());
    }

    // A reply destroyed mid-transfer (the program quitting) stops it; what arrived stays as
    // the hidden partial file, for a resume.
    void destroyedReplyKeepsPartialFile() {
        ServerProcess server;
        const QString base = startServer(server, {"--slow-download"});
        QVERIFY(!base.isEmpty());
        PubRepository repository(base);
        HttpReply* reply = repository.downloadInstaller(kPackage, kVersion, kInstaller, target());
        QSignalSpy progress(reply, &HttpReply::progress);
        QTRY_VERIFY_WITH_TIMEOUT(!progress.isEmpty() && progress.last().at(0).toLongLong() > 0,
                                 10000);
        delete reply;
        QStringList expected{QFileInfo(partial()).fileName(),
                             QFileInfo(partial()).fileName() + ".meta"};
        expected.sort();
        QStringList content = downloadsContent();
        content.sort();
        QCOMPARE(content, expected);
        // Buffered bytes reach the file once the worker has stopped the transfer.
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(partial()).size() > 0, 10000);
    }

    void cleanupTestCase() {
        server_.stop();
    }
};

QTEST_GUILESS_MAIN(TestHttpClient)
#include "test_http_client.moc"
