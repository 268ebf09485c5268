#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QRandomGenerator>
#include <QScopeGuard>
#include <QSemaphore>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <memory>

#ifdef Q_OS_UNIX
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include "pkg_platform/common/curl_library.h"
#include "pkg_platform/services/http_client.h"
#include "pkg_platform/services/partial_download.h"
#include "pkg_platform/services/pub_repository.h"
#include "pkg_platform/utils/media_type.h"
#include "server_process.h"
#include "skarvel_test_main.h"
#include "socket_fixtures.h"
#include "test_certificates.h"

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

// Regular files only: a FIFO would block the test.
QByteArray readFile(const QString& path) {
    struct stat st {};
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0 || !S_ISREG(st.st_mode)) {
        return QByteArray();
    }
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QString sha256(const QByteArray& data) {
    return QString::fromLatin1(QCryptographicHash::hash(data, QCryptographicHash::Sha256).toHex());
}

QString kindName(FailureKind kind) {
    switch (kind) {
        case FailureKind::none:
            return QStringLiteral("none");
        case FailureKind::cancelled:
            return QStringLiteral("cancelled");
        case FailureKind::notConfirmed:
            return QStringLiteral("notConfirmed");
        case FailureKind::refusedAnswer:
            return QStringLiteral("refusedAnswer");
        case FailureKind::checksumMismatch:
            return QStringLiteral("checksumMismatch");
        case FailureKind::notSigned:
            return QStringLiteral("notSigned");
        case FailureKind::stalled:
            return QStringLiteral("stalled");
        case FailureKind::writeFailure:
            return QStringLiteral("writeFailure");
        case FailureKind::alreadyRunning:
            return QStringLiteral("alreadyRunning");
        case FailureKind::libraryMissing:
            return QStringLiteral("libraryMissing");
        case FailureKind::network:
            return QStringLiteral("network");
        case FailureKind::invalidRequest:
            return QStringLiteral("invalidRequest");
    }
    return QStringLiteral("?");
}

// The type of the entry at path, without following a link.
QString entryType(const QString& path) {
    struct stat st {};
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0) {
        return QStringLiteral("none");
    }
    return S_ISREG(st.st_mode)    ? QStringLiteral("file")
           : S_ISFIFO(st.st_mode) ? QStringLiteral("fifo")
           : S_ISLNK(st.st_mode)  ? QStringLiteral("link")
           : S_ISDIR(st.st_mode)  ? QStringLiteral("folder")
                                  : QStringLiteral("other");
}

// A FIFO, a link to linkTarget or a folder under path.
bool makeHostile(const QString& path, const QString& kind, const QString& linkTarget) {
    const QByteArray name = QFile::encodeName(path);
    if (kind == QStringLiteral("fifo")) {
        return ::mkfifo(name.constData(), 0644) == 0;
    }
    if (kind == QStringLiteral("link")) {
        return ::symlink(QFile::encodeName(linkTarget).constData(), name.constData()) == 0;
    }
    return QDir().mkpath(path + QStringLiteral("/inside"));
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
    // The same over https, by default with a certificate of the test authority (caFile()) for
    // 127.0.0.1; see initTestCase for the others.
    QString startTlsServer(ServerProcess& server, const QStringList& options = {},
                           const QString& certificate = QStringLiteral("server")) {
        const quint16 port =
            server.start(QStringLiteral(DEMO_REPOSITORY),
                         QStringList{"--port", "0", "--data", data_.path(), "--tls-cert",
                                     certs_.filePath(certificate + ".pem"), "--tls-key",
                                     certs_.filePath(certificate + ".key")} +
                             options,
                         QStringLiteral("https://127.0.0.1:(\\d+)"));
        return port != 0 ? QStringLiteral("https://127.0.0.1:%1").arg(port) : QString();
    }
    QString caFile() const { return certs_.filePath(QStringLiteral("test-ca.pem")); }
    QString recordLog() const { return data_.filePath(QStringLiteral("records.log")); }
    QString target() const { return downloads_->filePath(kInstaller); }
    QString partial() const { return HttpClient::partialPath(target()); }
    QStringList downloadsContent() const {
        return QDir(downloads_->path())
            .entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
    }

    QTemporaryDir data_;
    QTemporaryDir certs_;
    std::unique_ptr<QTemporaryDir> downloads_;
    QByteArray installer_;
    // A small installer, for slow downloads.
    QByteArray small_;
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
        small_ = installer_.left(20 * 1024);
        writeFile(data_.filePath("installers/app/1.2.0+4/small.dmg"), small_);
        base_ = startServer(server_);
        QVERIFY2(!base_.isEmpty(), qPrintable(server_.errorOutput()));
        QVERIFY(certs_.isValid());
        QVERIFY(test_certificates::makeAuthority(certs_.path(), "test-ca"));
        QVERIFY(test_certificates::makeServerCertificate(certs_.path(), "test-ca"));
        // Signed by the test authority for another host; for 127.0.0.1 by an authority the
        // client is never told of.
        QVERIFY(test_certificates::makeServerCertificate(certs_.path(), "test-ca", "elsewhere",
                                                         "DNS:elsewhere.example"));
        QVERIFY(test_certificates::makeAuthority(certs_.path(), "other-ca"));
        QVERIFY(test_certificates::makeServerCertificate(certs_.path(), "other-ca", "stranger"));
    }

    void init() {
        downloads_ = std::make_unique<QTemporaryDir>();
        QVERIFY(downloads_->isValid());
    }

    // The first requests of the process are made before libcurl is loaded: they wait for
    // it, and a reply cancelled or destroyed meanwhile ends as it would later.
    void requestsMadeFirstWaitForTheLibrary() {
        if (detail::curlLoadFinished()) {
            QSKIP("libcurl was loaded by an earlier test of this run");
        }
        // The load is held until the requests are made; shared, as the pool thread may still
        // be leaving the gate when the test ends.
        auto atGate = std::make_shared<QSemaphore>();
        auto letGo = std::make_shared<QSemaphore>();
        detail::setCurlLoadGateForTesting([atGate, letGo] {
            atGate->release();
            letGo->acquire();
        });
        const auto release = qScopeGuard([letGo] {
            letGo->release();
            detail::setCurlLoadGateForTesting({});
        });
        HttpClient client(200);
        HttpReply* found = client.get(base_ + "/api/packages/app");
        HttpReply* cancelled = client.get(base_ + "/api/packages/app");
        delete client.get(base_ + "/api/packages/app");
        HttpReply* missing = client.get(base_ + "/api/packages/none");
        cancelled->cancel();
        // The loader is at the gate, so every request above was made without the library.
        QVERIFY(atGate->tryAcquire(1, 10000));
        QVERIFY(!detail::curlLoadFinished());
        QCoreApplication::processEvents();
        QVERIFY(!found->isFinished());
        QVERIFY(!missing->isFinished());
        letGo->release();
        QVERIFY(waitFor(found));
        QVERIFY(detail::curlLoadFinished());
        QVERIFY(waitFor(missing));
        QVERIFY(waitFor(cancelled));
        QCOMPARE(found->response().status, 200);
        QCOMPARE(found->response().body, kPackageJson);
        QCOMPARE(missing->response().status, 404);
        QVERIFY(!cancelled->succeeded());
        QCOMPARE(cancelled->errorText(), QStringLiteral("Cancelled"));
        QCOMPARE(kindName(cancelled->failureKind()), QStringLiteral("cancelled"));
        QCOMPARE(kindName(found->failureKind()), QStringLiteral("none"));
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
        QCOMPARE(kindName(reply->failureKind()), QStringLiteral("none"));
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
        QCOMPARE(kindName(reply->failureKind()), QStringLiteral("network"));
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
        QCOMPARE(kindName(reply->failureKind()), QStringLiteral("invalidRequest"));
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
    // a few kept-alive connections, six at most, and none fails for waiting for one.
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
        // The per-host limit: never more than six connections at once. Asked on one of the
        // kept-alive connections, so the question adds none.
        HttpClient client(200);
        HttpReply* status = client.get(base + QStringLiteral("/status"));
        QVERIFY(waitFor(status));
        QCOMPARE(status->response().status, 200);
        const QJsonObject counts = QJsonDocument::fromJson(status->response().body).object();
        QVERIFY2(counts.contains(QStringLiteral("peakConnections")),
                 status->response().body.constData());
        const int peak = counts.value(QStringLiteral("peakConnections")).toInt();
        QVERIFY2(peak <= 6, qPrintable(QStringLiteral("%1 connections at once").arg(peak)));
        QVERIFY2(failures.isEmpty(), qPrintable(failures.join(u'\n')));
    }

    // No byte for the stall bound fails the request with a message that says so; a slow
    // transfer that keeps moving is never cut.
    void stallBound_data() {
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<int>("stallMs");
        QTest::addColumn<bool>("download");
        QTest::addColumn<bool>("failed");
        QTest::newRow("query answer stalls")
            << QStringList{"--stall-after", "0"} << 300 << false << true;
        QTest::newRow("download stalls mid-body")
            << QStringList{"--stall-after", "100000"} << 300 << true << true;
        // 1 KiB every 100 ms: pauses of a tenth of the bound, room for a loaded machine; 1.5 s.
        QTest::newRow("slow download keeps moving")
            << QStringList{"--slow-download", "--fail-once-at", "15360"} << 1000 << true << false;
    }
    void stallBound() {
        QFETCH(QStringList, options);
        QFETCH(int, stallMs);
        QFETCH(bool, download);
        QFETCH(bool, failed);
        ServerProcess server;
        const QString base = startServer(server, options);
        QVERIFY(!base.isEmpty());
        HttpClient::setDefaultStallTimeoutMs(stallMs);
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
            QCOMPARE(kindName(reply->failureKind()), QStringLiteral("stalled"));
            // What arrived stays for a resume.
            QCOMPARE(QFileInfo(partial()).size(), download ? 100000 : 0);
        } else {
            // Cut by the server at byte 15360 after 1.5 s of slow sending: the transfer ran
            // past the bound while bytes kept coming, and every byte sent arrived.
            QVERIFY(!reply->succeeded());
            QVERIFY2(!reply->errorText().contains(QStringLiteral("stopped sending")),
                     qPrintable(reply->errorText()));
            QCOMPARE(kindName(reply->failureKind()), QStringLiteral("network"));
            QCOMPARE(QFileInfo(partial()).size(), 15360);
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
        QCOMPARE(kindName(reply->failureKind()), QStringLiteral("network"));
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
        QCOMPARE(kindName(download->failureKind()), QStringLiteral("refusedAnswer"));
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
    // Only an installer is committed: a 200 with a body, or a 206 continuing what is held as
    // asked; any other answer (another 2xx too) is refused.
    void failedDownloadWritesNothing_data() {
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("sha256");
        QTest::addColumn<QString>("error");
        QTest::addColumn<bool>("keepsPartial");
        QTest::addColumn<QString>("kind");
        QTest::newRow("404") << QStringList{} << "missing.dmg" << QString() << "HTTP status 404"
                             << false << "refusedAnswer";
        QTest::newRow("500") << QStringList{"--status", "500"} << kInstaller << QString()
                             << "HTTP status 500" << false << "refusedAnswer";
        QTest::newRow("redirect") << QStringList{"--status", "301"} << kInstaller << QString()
                                  << "HTTP status 301" << false << "refusedAnswer";
        QTest::newRow("204") << QStringList{"--status", "204"} << kInstaller << QString()
                             << "HTTP status 204 is not an installer" << false << "refusedAnswer";
        QTest::newRow("203") << QStringList{"--status", "203"} << kInstaller << QString()
                             << "HTTP status 203 is not an installer" << false << "refusedAnswer";
        QTest::newRow("empty 200")
            << QStringList{} << "empty.dmg" << QString() << "HTTP status 200 with an empty body"
            << false << "refusedAnswer";
        QTest::newRow("206 not asked for")
            << QStringList{"--unasked-range"} << kInstaller << QString()
            << "the server sent a range that was not asked for" << false << "refusedAnswer";
        // Cut short: the hidden partial file stays for a resume.
        QTest::newRow("closed midway") << QStringList{"--close-midway"} << kInstaller << QString()
                                       << "GET http://127.0.0.1:" << true << "network";
        QTest::newRow("checksum mismatch")
            << QStringList{} << kInstaller << QString(64, u'0')
            << "Checksum mismatch for " + kInstaller + ": expected" << false << "checksumMismatch";
    }
    void failedDownloadWritesNothing() {
        QFETCH(QStringList, options);
        QFETCH(QString, file);
        QFETCH(QString, sha256);
        QFETCH(bool, keepsPartial);
        QFETCH(QString, error);
        QFETCH(QString, kind);
        ServerProcess server;
        const QString base = startServer(server, options);
        QVERIFY(!base.isEmpty());
        writeFile(target(), "an older installer");
        PubRepository repository(base);
        HttpReply* reply = repository.downloadInstaller(kPackage, kVersion, file, target(), sha256);
        QVERIFY(waitFor(reply));
        QVERIFY(!reply->succeeded());
        QVERIFY2(reply->errorText().contains(error), qPrintable(reply->errorText()));
        QCOMPARE(kindName(reply->failureKind()), kind);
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
    // that answers 200 instead starts it over, as one whose installer changed meanwhile must
    // (no checksum there: nothing else would notice old and new bytes joined). The checksum
    // covers the whole file either way.
    void resume_data() {
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("changed");
        QTest::newRow("continued") << QStringList{"--fail-once-at", "200000"} << 206 << false;
        QTest::newRow("server ignores Range")
            << QStringList{"--fail-once-at", "200000", "--ignore-range"} << 200 << false;
        QTest::newRow("installer changed after the cut")
            << QStringList{"--fail-once-at", "200000", "--change-after-cut"} << 200 << true;
    }
    void resume() {
        QFETCH(QStringList, options);
        QFETCH(int, status);
        QFETCH(bool, changed);
        // The server changes the file it serves: a copy of the installer, this row's own.
        const QString file = changed ? QStringLiteral("changing.dmg") : kInstaller;
        QByteArray expected = installer_;
        if (changed) {
            writeFile(data_.filePath("installers/app/1.2.0+4/" + file), installer_);
            for (char& c : expected) {
                c = static_cast<char>(~c);
            }
        }
        const QString target = downloads_->filePath(file);
        const QString log = data_.filePath("access.log");
        QFile::remove(log);
        ServerProcess server;
        const QString base = startServer(server, options + QStringList{"--access-log", log});
        QVERIFY(!base.isEmpty());
        PubRepository repository(base);
        const QString sha = changed ? QString() : sha256(installer_);
        HttpReply* first = repository.downloadInstaller(kPackage, kVersion, file, target, sha);
        QVERIFY(waitFor(first));
        QVERIFY(!first->succeeded());
        QCOMPARE(QFileInfo(HttpClient::partialPath(target)).size(), 200000);

        HttpReply* second = repository.downloadInstaller(kPackage, kVersion, file, target, sha);
        QSignalSpy progress(second, &HttpReply::progress);
        QVERIFY(waitFor(second));
        QVERIFY2(second->succeeded(), qPrintable(second->errorText()));
        QCOMPARE(second->response().status, status);
        QVERIFY(readFile(target) == expected);
        QCOMPARE(second->sha256(), sha256(expected));
        QCOMPARE(downloadsContent(), QStringList{file});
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
        QCOMPARE(kindName(reply->failureKind()), QStringLiteral("writeFailure"));
        QCOMPARE(readFile(target()), QByteArray("an older installer"));
        QCOMPARE(downloadsContent(), QStringList{kInstaller});
    }
#endif

    void missingTargetFolderFails() {
        PubRepository repository(base_);
        const QString path = downloads_->filePath("missing/" + kInstaller);
        HttpReply* reply = repository.downloadInstaller(kPackage, kVersion, kInstaller, path);
        QVERIFY(waitFor(reply));
        QVERIFY(!reply->succeeded());
        QVERIFY2(reply->errorText().startsWith(QStringLiteral("Cannot create ")),
                 qPrintable(reply->errorText()));
        QCOMPARE(kindName(reply->failureKind()), QStringLiteral("writeFailure"));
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
        QCOMPARE(kindName(reply->failureKind()), QStringLiteral("cancelled"));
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
        // The lock goes once the worker has stopped the transfer.
        QTRY_COMPARE_WITH_TIMEOUT(
            [this] {
                QStringList content = downloadsContent();
                content.sort();
                return content;
            }(),
            expected, 10000);
        // Buffered bytes reach the file once the worker has stopped the transfer.
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(partial()).size() > 0, 10000);
    }

    // Nothing follows what is held (a 416, or a 206 continuation without a byte): what is held
    // is checked. Complete (the length the server names) and matching the checksum, it is
    // committed; otherwise it is dropped and the download starts over, once, without Range.
    void continuationChecksWhatIsHeld_data() {
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QString>("held");
        QTest::addColumn<bool>("checksum");
        QTest::addColumn<bool>("startsOver");
        // A complete, verified part is held when moving it into place failed.
        QTest::newRow("416, complete and right") << QStringList{} << "complete" << true << false;
        QTest::newRow("416, complete, no checksum")
            << QStringList{} << "complete" << false << false;
        QTest::newRow("416, wrong bytes of the right length")
            << QStringList{} << "corrupt" << true << true;
        QTest::newRow("416, longer than the file") << QStringList{} << "longer" << true << true;
        QTest::newRow("no byte follows an incomplete part")
            << QStringList{"--empty-continuation", "--fail-once-at", "200000"} << "cut" << true
            << true;
        QTest::newRow("no byte follows an incomplete part, no checksum")
            << QStringList{"--empty-continuation", "--fail-once-at", "200000"} << "cut" << false
            << true;
    }
    void continuationChecksWhatIsHeld() {
        QFETCH(QStringList, options);
        QFETCH(QString, held);
        QFETCH(bool, checksum);
        QFETCH(bool, startsOver);
        const QString log = data_.filePath("access.log");
        QFile::remove(log);
        ServerProcess server;
        const QString base = startServer(server, options + QStringList{"--access-log", log});
        QVERIFY(!base.isEmpty());
        PubRepository repository(base);
        const QString sum = checksum ? sha256(installer_) : QString();
        if (held == QStringLiteral("cut")) {
            HttpReply* first =
                repository.downloadInstaller(kPackage, kVersion, kInstaller, target(), sum);
            QVERIFY(waitFor(first));
            QCOMPARE(kindName(first->failureKind()), QStringLiteral("network"));
            QCOMPARE(QFileInfo(partial()).size(), 200000);
        } else {
            // The target's name is taken by a folder: the file arrives whole and verified but
            // cannot be moved into place. It is kept for the next try.
            QVERIFY(makeHostile(target(), QStringLiteral("folder"), QString()));
            HttpReply* first =
                repository.downloadInstaller(kPackage, kVersion, kInstaller, target(), sum);
            QVERIFY(waitFor(first));
            QVERIFY(!first->succeeded());
            QCOMPARE(kindName(first->failureKind()), QStringLiteral("writeFailure"));
            QVERIFY2(first->errorText().startsWith(QStringLiteral("Cannot replace ") + target()),
                     qPrintable(first->errorText()));
            QVERIFY(readFile(partial()) == installer_);
            QVERIFY(QDir(target()).removeRecursively());
            QFile part(partial());
            QVERIFY(part.open(QIODevice::ReadWrite));
            if (held == QStringLiteral("corrupt")) {
                part.write("not the installer");
            } else if (held == QStringLiteral("longer")) {
                part.seek(part.size());
                part.write("and more");
            }
        }
        const qint64 heldSize = QFileInfo(partial()).size();
        HttpReply* second =
            repository.downloadInstaller(kPackage, kVersion, kInstaller, target(), sum);
        QVERIFY(waitFor(second));
        QVERIFY2(second->succeeded(), qPrintable(second->errorText()));
        QCOMPARE(kindName(second->failureKind()), QStringLiteral("none"));
        QVERIFY(readFile(target()) == installer_);
        QCOMPARE(second->sha256(), sha256(installer_));
        QCOMPARE(downloadsContent(), QStringList{kInstaller});
        const QStringList requests =
            QString::fromUtf8(readFile(log)).split(u'\n', Qt::SkipEmptyParts);
        QCOMPARE(requests.size(), startsOver ? 3 : 2);
        QVERIFY2(requests.at(0).endsWith(QStringLiteral(" -")), qPrintable(requests.at(0)));
        QVERIFY2(requests.at(1).endsWith(QStringLiteral(" bytes=%1-").arg(heldSize)),
                 qPrintable(requests.at(1)));
        if (startsOver) {
            QVERIFY2(requests.at(2).endsWith(QStringLiteral(" -")), qPrintable(requests.at(2)));
        }
    }

    // Two downloads of one target at once: the second fails at once and never writes into the
    // file; the first ends with its own bytes. Once it has let go, the target may be
    // downloaded again.
    void oneWriterPerTarget_data() {
        QTest::addColumn<bool>("sameClient");
        QTest::newRow("one client") << true;
        QTest::newRow("two clients") << false;
    }
    void oneWriterPerTarget() {
        QFETCH(bool, sameClient);
        ServerProcess server;
        const QString base = startServer(server, {"--slow-download"});
        QVERIFY(!base.isEmpty());
        HttpClient first(500);
        HttpClient other(500);
        HttpClient& second = sameClient ? first : other;
        const QString url = base + QStringLiteral("/installers/app/versions/1.2.0+4/small.dmg");
        const QString target = downloads_->filePath(QStringLiteral("small.dmg"));
        writeFile(target, "an older installer");
        HttpReply* running = first.download(url, target, sha256(small_));
        QSignalSpy progress(running, &HttpReply::progress);
        QTRY_VERIFY_WITH_TIMEOUT(!progress.isEmpty() && progress.last().at(0).toLongLong() > 0,
                                 10000);
        HttpReply* refused = second.download(url, target, sha256(small_));
        QVERIFY(waitFor(refused));
        QVERIFY(!running->isFinished());
        QVERIFY(!refused->succeeded());
        QCOMPARE(kindName(refused->failureKind()), QStringLiteral("alreadyRunning"));
        QCOMPARE(refused->errorText(), target + QStringLiteral(" is already being downloaded"));
        QVERIFY(waitFor(running));
        QVERIFY2(running->succeeded(), qPrintable(running->errorText()));
        QCOMPARE(running->sha256(), sha256(small_));
        QCOMPARE(readFile(target), small_);
        QCOMPARE(downloadsContent(), QStringList{QStringLiteral("small.dmg")});
        HttpReply* again = second.download(url, target, sha256(small_));
        QVERIFY(waitFor(again));
        QVERIFY2(again->succeeded(), qPrintable(again->errorText()));
    }

    // The partial file held by a download elsewhere (another process: its lock is taken on a
    // descriptor of its own, as here).
    void partialFileHeldElsewhere() {
        PartialDownload elsewhere(target(), QStringLiteral("elsewhere"));
        QVERIFY(elsewhere.acquire());
        writeFile(target(), "an older installer");
        PubRepository repository(base_);
        HttpReply* reply = repository.downloadInstaller(kPackage, kVersion, kInstaller, target(),
                                                        sha256(installer_));
        QVERIFY(waitFor(reply));
        QCOMPARE(kindName(reply->failureKind()), QStringLiteral("alreadyRunning"));
        QCOMPARE(readFile(target()), QByteArray("an older installer"));
        QStringList content = downloadsContent();
        content.sort();
        QCOMPARE(content, (QStringList{QFileInfo(PartialDownload::lockPath(target())).fileName(),
                                       kInstaller}));
    }

    // The names beside the target taken by something that is not a regular file: nothing
    // blocks (a FIFO named like the meta froze the program), nothing is followed or removed.
    // A part or lock name taken fails the download naming it; a meta name taken is passed
    // over (no continuation).
    void namesTakenByOthers_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("kind");
        for (const QString kind : {"fifo", "link", "folder"}) {
            for (const QString name : {"part", "meta", "lock"}) {
                QTest::addRow("%s is a %s", qPrintable(name), qPrintable(kind)) << name << kind;
            }
        }
    }
    void namesTakenByOthers() {
        QFETCH(QString, name);
        QFETCH(QString, kind);
        QTemporaryDir elsewhere;
        const QString linked = elsewhere.filePath(QStringLiteral("linked"));
        writeFile(linked, "not ours");
        const QString path = name == QStringLiteral("part")   ? partial()
                             : name == QStringLiteral("meta") ? partial() + ".meta"
                                                              : partial() + ".lock";
        QVERIFY(makeHostile(path, kind, linked));
        if (name == QStringLiteral("meta")) {
            // Held bytes that a meta read through the link would continue.
            writeFile(partial(), installer_.left(1000));
        }
        writeFile(target(), "an older installer");
        PubRepository repository(base_);
        HttpReply* reply = repository.downloadInstaller(kPackage, kVersion, kInstaller, target(),
                                                        sha256(installer_));
        QVERIFY(waitFor(reply));
        if (name == QStringLiteral("meta")) {
            QVERIFY2(reply->succeeded(), qPrintable(reply->errorText()));
            QVERIFY(readFile(target()) == installer_);
        } else {
            QVERIFY(!reply->succeeded());
            QCOMPARE(kindName(reply->failureKind()), QStringLiteral("writeFailure"));
            QVERIFY2(reply->errorText().contains(path), qPrintable(reply->errorText()));
            QCOMPARE(readFile(target()), QByteArray("an older installer"));
        }
        QCOMPARE(entryType(path), kind);
        QCOMPARE(readFile(linked), QByteArray("not ours"));
    }

    // The held part is read and hashed before the transfer starts, on a pool thread: the one
    // network thread keeps serving other requests meanwhile.
    void heldPartIsHashedOffTheNetworkThread() {
        const QString log = data_.filePath("access.log");
        QFile::remove(log);
        ServerProcess server;
        const QString base = startServer(server, {"--access-log", log});
        QVERIFY(!base.isEmpty());
        PubRepository repository(base);
        // A held part of 1 GiB (sparse, no disk space taken) under a meta of ours with a
        // validator the server no longer has: it is hashed, then the answer starts over.
        QFile part(partial());
        QVERIFY(part.open(QIODevice::WriteOnly));
        QVERIFY(part.resize(qint64(1) << 30));
        part.close();
        const QByteArray meta =
            QByteArray(PartialDownload::kMetaMarker) + '\n' +
            repository.installerDownloadUrl(kPackage, kVersion, kInstaller).toUtf8() +
            "\n\"stale\"\n";
        writeFile(partial() + ".meta", meta);
        HttpReply* download = repository.downloadInstaller(kPackage, kVersion, kInstaller, target(),
                                                           sha256(installer_));
        HttpReply* query = repository.queryPackage(kPackage);
        QVERIFY(waitFor(query));
        QCOMPARE(query->response().status, 200);
        QVERIFY(waitFor(download, 60000));
        QVERIFY2(download->succeeded(), qPrintable(download->errorText()));
        QVERIFY(readFile(target()) == installer_);
        const QStringList requests =
            QString::fromUtf8(readFile(log)).split(u'\n', Qt::SkipEmptyParts);
        QCOMPARE(requests.size(), 2);
        QVERIFY2(requests.at(0).startsWith(QStringLiteral("GET /api/packages/app ")),
                 qPrintable(requests.join(u'\n')));
        QVERIFY2(requests.at(1).endsWith(QStringLiteral(" bytes=1073741824-")),
                 qPrintable(requests.join(u'\n')));
    }

    // A cancel while the held part is hashed ends the download at once and removes it.
    void cancelWhileTheHeldPartIsHashed() {
        PubRepository repository(base_);
        QFile part(partial());
        QVERIFY(part.open(QIODevice::WriteOnly));
        QVERIFY(part.resize(qint64(1) << 30));
        part.close();
        writeFile(partial() + ".meta",
                  QByteArray(PartialDownload::kMetaMarker) + '\n' +
                      repository.installerDownloadUrl(kPackage, kVersion, kInstaller).toUtf8() +
                      "\n\"stale\"\n");
        HttpReply* download = repository.downloadInstaller(kPackage, kVersion, kInstaller, target(),
                                                           sha256(installer_));
        download->cancel();
        QVERIFY(waitFor(download));
        QCOMPARE(download->errorText(), QStringLiteral("Cancelled"));
        QCOMPARE(kindName(download->failureKind()), QStringLiteral("cancelled"));
        QCOMPARE(downloadsContent(), QStringList());
    }

    // The answers to queries are bounded: a larger one fails as it passes the bound, streamed
    // or announced, well before the queries' 30 s limit (memory stays flat).
    void answersAreBounded_data() {
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<bool>("fits");
        QTest::newRow("streamed without end") << QStringList{"--endless-json"} << false;
        QTest::newRow("announced, 5 MB") << QStringList{"--large-json", "5000000"} << false;
        QTest::newRow("announced, one byte over")
            << QStringList{"--large-json", "1048577"} << false;
        QTest::newRow("announced, exactly the bound")
            << QStringList{"--large-json", "1048576"} << true;
    }
    void answersAreBounded() {
        QFETCH(QStringList, options);
        QFETCH(bool, fits);
        ServerProcess server;
        const QString base = startServer(server, options);
        QVERIFY(!base.isEmpty());
        PubRepository repository(base);
        const QList<HttpReply*> replies{repository.queryPackage(kPackage),
                                        repository.queryInstaller(kPackage, kVersion, kInstaller)};
        for (HttpReply* reply : replies) {
            // Half the queries' overall limit: an answer ended by that limit fails here.
            QVERIFY(waitFor(reply, PubRepository::kQueryTotalTimeoutMs / 2));
            if (fits) {
                QVERIFY2(reply->succeeded(), qPrintable(reply->errorText()));
                QCOMPARE(reply->response().body.size(), HttpClient::kMaxAnswerBytes);
            } else {
                QVERIFY(!reply->succeeded());
                QCOMPARE(kindName(reply->failureKind()), QStringLiteral("refusedAnswer"));
                QCOMPARE(reply->errorText(), QStringLiteral("The answer of GET %1 is larger than "
                                                            "1 MiB")
                                                 .arg(reply->url()));
            }
        }
    }

    // Redirects of queries never go from https to another scheme (the installer's checksum
    // would then travel in the clear): such a redirect fails, naming where it pointed,
    // without credentials. http to https and redirects within a scheme are followed.
    void redirects_data() {
        QTest::addColumn<bool>("secure");
        QTest::addColumn<QString>("to");
        QTest::addColumn<bool>("followed");
        QTest::newRow("https to http") << true << "http" << false;
        QTest::newRow("https to http, with credentials") << true << "http-credentials" << false;
        QTest::newRow("https to https") << true << "https" << true;
        QTest::newRow("https to https, same server") << true << "same" << true;
        QTest::newRow("http to https") << false << "https" << true;
        QTest::newRow("http to http") << false << "http" << true;
    }
    void redirects() {
        QFETCH(bool, secure);
        QFETCH(QString, to);
        QFETCH(bool, followed);
        ServerProcess tls;
        const QString tlsBase = startTlsServer(tls);
        QVERIFY2(!tlsBase.isEmpty(), qPrintable(tls.errorOutput()));
        QString targetBase = to == QStringLiteral("https") ? tlsBase : base_;
        QStringList options{"--redirect-to", targetBase};
        if (to == QStringLiteral("http-credentials")) {
            options.last() = QString(base_).insert(7, QStringLiteral("deploy:s3cret@"));
        } else if (to == QStringLiteral("same")) {
            options = QStringList{"--moved-to", "/v2"};
        }
        ServerProcess origin;
        const QString base =
            secure ? startTlsServer(origin, options) : startServer(origin, options);
        QVERIFY(!base.isEmpty());
        // As the repository's queries, with time for TLS handshakes on a busy test machine.
        HttpClient client(5000);
        client.setFollowRedirects(true);
        client.setCaFile(caFile());
        HttpReply* reply = client.get(base + QStringLiteral("/api/packages/app"));
        QVERIFY(waitFor(reply));
        if (followed) {
            QVERIFY2(reply->succeeded(), qPrintable(reply->errorText()));
            QCOMPARE(reply->response().status, 200);
            QCOMPARE(reply->response().body, kPackageJson);
        } else {
            QVERIFY(!reply->succeeded());
            QVERIFY2(reply->failureKind() == FailureKind::refusedAnswer,
                     qPrintable(reply->errorText()));
            QVERIFY2(
                reply->errorText().startsWith(QStringLiteral("GET %1: redirected to %2")
                                                  .arg(reply->url(), base_ + "/api/packages/app")),
                qPrintable(reply->errorText()));
            QVERIFY2(!reply->errorText().contains(QStringLiteral("s3cret")),
                     qPrintable(reply->errorText()));
        }
    }

    // The repository over https, trusting the test authority beside the system's: its
    // queries and the download answer. A certificate of an authority it does not trust, or one
    // for another host name, fails every request in the handshake: nothing is asked, nothing
    // in the downloads changes.
    void repositoryOverHttps_data() {
        QTest::addColumn<QString>("certificate");
        QTest::addColumn<QString>("error");
        QTest::newRow("trusted") << "server" << QString();
        QTest::newRow("authority not trusted") << "stranger"
                                               << "certificate";
        QTest::newRow("another host name") << "elsewhere"
                                           << "host name";
    }
    void repositoryOverHttps() {
        QFETCH(QString, certificate);
        QFETCH(QString, error);
        const QString log = data_.filePath("access.log");
        QFile::remove(log);
        ServerProcess tls;
        const QString base = startTlsServer(tls, {"--access-log", log}, certificate);
        QVERIFY2(!base.isEmpty(), qPrintable(tls.errorOutput()));
        writeFile(target(), "an older installer");
        PubRepository repository(base);
        repository.setCaFile(caFile());
        // Time for the handshake on a busy test machine.
        repository.setConnectTimeoutMsForTesting(5000);
        HttpReply* package = repository.queryPackage(kPackage);
        HttpReply* installer = repository.queryInstaller(kPackage, kVersion, kInstaller);
        QVERIFY(waitFor(package));
        QVERIFY(waitFor(installer));
        const InstallerAnswer answer = PubRepository::parseInstallerAnswer(installer->response());
        HttpReply* download =
            repository.downloadInstaller(kPackage, kVersion, kInstaller, target(), answer.sha256);
        QVERIFY(waitFor(download));
        if (error.isEmpty()) {
            for (HttpReply* reply : {package, installer, download}) {
                QVERIFY2(reply->succeeded(), qPrintable(reply->errorText()));
                QCOMPARE(reply->response().status, 200);
            }
            QCOMPARE(PubRepository::parsePackageAnswer(package->response()).version, kVersion);
            QCOMPARE(answer.sha256, sha256(installer_));
            QCOMPARE(download->sha256(), sha256(installer_));
            QVERIFY(readFile(target()) == installer_);
        } else {
            for (HttpReply* reply : {package, installer, download}) {
                QVERIFY(!reply->succeeded());
                QCOMPARE(kindName(reply->failureKind()), QStringLiteral("network"));
                QVERIFY2(reply->errorText().startsWith(reply->method() + u' ' + reply->url()) &&
                             reply->errorText().contains(error),
                         qPrintable(reply->errorText()));
            }
            QCOMPARE(readFile(target()), QByteArray("an older installer"));
            QCOMPARE(readFile(log), QByteArray());
        }
        QCOMPARE(downloadsContent(), QStringList{kInstaller});
    }

    // TLS is checked: without the test authority the server is not trusted.
    void untrustedCertificateFails() {
        ServerProcess tls;
        const QString base = startTlsServer(tls);
        QVERIFY(!base.isEmpty());
        HttpClient client(5000);
        HttpReply* reply = client.get(base + QStringLiteral("/api/packages/app"));
        QVERIFY(waitFor(reply));
        QVERIFY(!reply->succeeded());
        QCOMPARE(kindName(reply->failureKind()), QStringLiteral("network"));
        QVERIFY2(reply->errorText().contains(QStringLiteral("certificate")),
                 qPrintable(reply->errorText()));
        // Trusted through the authority's file, the same server answers.
        client.setCaFile(caFile());
        reply = client.get(base + QStringLiteral("/api/packages/app"));
        QVERIFY(waitFor(reply));
        QVERIFY2(reply->succeeded(), qPrintable(reply->errorText()));
        QCOMPARE(reply->response().body, kPackageJson);
    }

    // A user name and password in the address are used for the requests and appear nowhere
    // else: not in url(), not in any error text, not in any file beside the downloads.
    void credentialsAreNeverShown() {
        ServerProcess server;
        const QString base = startServer(server, {"--close-midway"});
        QVERIFY(!base.isEmpty());
        const QString withCredentials = QString(base).insert(7, QStringLiteral("deploy:s3cret@"));
        PubRepository repository(withCredentials);
        HttpClient client(200);
        const QList<HttpReply*> replies{
            repository.queryPackage(kPackage),
            // Cut midway: the partial file and its meta stay.
            repository.downloadInstaller(kPackage, kVersion, kInstaller, target()),
            repository.downloadInstaller(kPackage, kVersion, "missing.dmg",
                                         downloads_->filePath("missing.dmg")),
            client.get(QStringLiteral("http://deploy:s3cret@127.0.0.1:%1/api/packages/app")
                           .arg(socket_fixtures::closedPort()))};
        for (HttpReply* reply : replies) {
            QVERIFY(waitFor(reply));
            QVERIFY2(!reply->url().contains(QStringLiteral("s3cret")), qPrintable(reply->url()));
            QVERIFY(reply->url().startsWith(QStringLiteral("http://127.0.0.1:")));
            QVERIFY2(!reply->errorText().contains(QStringLiteral("s3cret")),
                     qPrintable(reply->errorText()));
        }
        QVERIFY2(replies.at(0)->succeeded(), qPrintable(replies.at(0)->errorText()));
        QCOMPARE(replies.at(0)->url(), base + QStringLiteral("/api/packages/app"));
        QVERIFY(!replies.at(1)->succeeded());
        QVERIFY(!replies.at(2)->succeeded());
        QVERIFY(!replies.at(3)->succeeded());
        QVERIFY2(replies.at(3)->errorText().startsWith(QStringLiteral("GET http://127.0.0.1:")),
                 qPrintable(replies.at(3)->errorText()));
        QVERIFY(readFile(partial() + ".meta").contains(base.toUtf8() + "/installers/app/"));
        const QStringList files = downloadsContent();
        QVERIFY(files.contains(QFileInfo(partial()).fileName() + ".meta"));
        for (const QString& file : files) {
            QVERIFY2(!readFile(downloads_->filePath(file)).contains("s3cret"), qPrintable(file));
        }
    }

    void cleanupTestCase() {
        server_.stop();
    }
};

SKARVEL_TEST_GUILESS_MAIN(TestHttpClient)
#include "test_http_client.moc"
