#include <QDir>
#include <QFile>
#include <QPointer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include "pkg_platform/common/curl_library.h"
#include "pkg_platform/services/http_client.h"
#include "pkg_platform/services/smtp_client.h"
#include "skarvel_test_main.h"

using namespace pkg_platform;

namespace {

const QString kNeeded = QStringLiteral("libcurl 7.85.0 or later is needed: ");
// Nothing listens there, and nothing may try: the library fails before any connection.
const QString kNowhere = QStringLiteral("http://127.0.0.1:9/api/packages/app");

QString tooOld() {
    return kNeeded + QStringLiteral(FAKE_CURL_OLD) + QStringLiteral(" is version 7.84.0");
}

template <class Reply>
bool waitFor(Reply* reply) {
    QSignalSpy spy(reply, &Reply::finished);
    if (!reply->isFinished()) {
        spy.wait(20000);
    }
    return reply->isFinished();
}

bool writeFile(const QString& path, const QByteArray& content) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
}

}  // namespace

// A libcurl that cannot serve (missing, too old, lacking a function) fails each request with
// the reason; the process goes on. Every request here uses a stand-in that is too old.
class TestCurlLibrary : public QObject {
    Q_OBJECT

    QTemporaryDir scratch_;

private slots:
    void initTestCase() {
        QVERIFY(scratch_.isValid());
        detail::setCurlLibraryForTesting(QStringLiteral(FAKE_CURL_OLD));
    }

    // The first requests of the process wait for the load, and each learns of its failure,
    // in the order made; one destroyed meanwhile runs nothing, one cancelled says so.
    void requestsWhileLoadingFail() {
        HttpClient client;
        HttpReply* first = client.get(kNowhere);
        HttpReply* cancelled = client.get(kNowhere);
        QPointer<HttpReply> destroyed = client.get(kNowhere);
        HttpReply* last = client.put(kNowhere, "body");
        QStringList order;
        for (HttpReply* reply : {first, cancelled, last}) {
            connect(reply, &HttpReply::finished, this,
                    [&order, reply] { order << reply->method(); });
        }
        cancelled->cancel();
        delete destroyed.data();
        QVERIFY(waitFor(last));
        QVERIFY(first->isFinished());
        QVERIFY(cancelled->isFinished());
        QCOMPARE(order, (QStringList{"GET", "GET", "PUT"}));
        QVERIFY(!first->succeeded());
        QCOMPARE(first->errorText(), QStringLiteral("GET ") + kNowhere + ": " + tooOld());
        QCOMPARE(first->failureKind(), FailureKind::libraryMissing);
        QCOMPARE(first->response().status, 0);
        QCOMPARE(cancelled->errorText(), QStringLiteral("Cancelled"));
        QCOMPARE(cancelled->failureKind(), FailureKind::cancelled);
        QCOMPARE(last->errorText(), QStringLiteral("PUT ") + kNowhere + ": " + tooOld());
        QCOMPARE(detail::loadCurl(), tooOld());
    }

    // Once the load has failed, a request still reports after its caller has connected.
    void eachLaterRequestFails_data() {
        QTest::addColumn<QString>("method");
        QTest::newRow("GET") << "GET";
        QTest::newRow("PUT") << "PUT";
        QTest::newRow("download") << "download";
    }
    void eachLaterRequestFails() {
        QFETCH(QString, method);
        QTemporaryDir downloads;
        QVERIFY(downloads.isValid());
        const QString target = downloads.filePath(QStringLiteral("installer.dmg"));
        QVERIFY(writeFile(target, "the earlier installer"));
        HttpClient client;
        for (int round = 0; round < 2; ++round) {
            HttpReply* reply = method == "GET"   ? client.get(kNowhere)
                               : method == "PUT" ? client.put(kNowhere, "body")
                                                 : client.download(kNowhere, target, "00");
            QVERIFY(!reply->isFinished());
            QSignalSpy finished(reply, &HttpReply::finished);
            QVERIFY(waitFor(reply));
            QCOMPARE(finished.size(), 1);
            QVERIFY(!reply->succeeded());
            QVERIFY2(reply->errorText().endsWith(QStringLiteral(": ") + tooOld()),
                     qPrintable(reply->errorText()));
            QCOMPARE(reply->failureKind(), FailureKind::libraryMissing);
            QVERIFY(reply->filePath().isEmpty());
        }
        // Nothing written beside the target, the target as it was.
        QCOMPARE(QDir(downloads.path()).entryList(QDir::Files | QDir::Hidden),
                 QStringList{"installer.dmg"});
        QFile kept(target);
        QVERIFY(kept.open(QIODevice::ReadOnly));
        QCOMPARE(kept.readAll(), QByteArray("the earlier installer"));
    }

    // A reply destroyed before its failure arrives takes the failure with it.
    void replyDestroyedBeforeItsFailure() {
        HttpClient client;
        QPointer<HttpReply> reply = client.get(kNowhere);
        delete reply.data();
        HttpReply* next = client.get(kNowhere);
        QVERIFY(waitFor(next));
        QVERIFY(reply.isNull());
    }

    // A mail fails as one the relay never got: not refused, so it is kept to go again.
    void mailFails() {
        SmtpClient client;
        MailMessage message;
        message.from = {QStringLiteral("noreply@skarvel.test"), QString()};
        message.to = {{QStringLiteral("feedback@skarvel.test"), QString()}};
        message.subject = QStringLiteral("subject");
        message.textBody = QStringLiteral("text");
        SmtpSettings settings;
        settings.host = QStringLiteral("127.0.0.1");
        settings.port = 9;
        for (int round = 0; round < 2; ++round) {
            SmtpReply* reply = client.send(settings, message);
            QVERIFY(!reply->isFinished());
            QVERIFY(waitFor(reply));
            QVERIFY(!reply->succeeded());
            QCOMPARE(reply->errorText(), tooOld());
            QCOMPARE(reply->relayCode(), 0);
            QVERIFY(!reply->isPermanentFailure());
        }
    }

    // The system's libcurl is never taken from the working folder: on macOS it is named by
    // its absolute path, elsewhere by a soname that the loader looks up in its own folders.
    // Before any check below has loaded the real one.
    void notFromTheWorkingFolder() {
        const QString file = detail::curlLibraryFile();
#ifdef Q_OS_MACOS
        QVERIFY2(QDir::isAbsolutePath(file), qPrintable(file));
#else
        QVERIFY2(!file.contains(u'/'), qPrintable(file));
        const QStringList searched =
            qEnvironmentVariable("LD_LIBRARY_PATH").split(u':', Qt::KeepEmptyParts);
        if (qEnvironmentVariableIsSet("LD_LIBRARY_PATH") &&
            (searched.contains(QString()) || searched.contains(QStringLiteral(".")))) {
            QSKIP("LD_LIBRARY_PATH names the working folder");
        }
#endif
        QTemporaryDir working;
        QVERIFY(working.isValid());
        QVERIFY(QFile::copy(QStringLiteral(FAKE_CURL_OLD),
                            working.filePath(QFileInfo(file).fileName())));
        const QString before = QDir::currentPath();
        QVERIFY(QDir::setCurrent(working.path()));
        const QString told = detail::checkCurlLibrary(file);
        QVERIFY(QDir::setCurrent(before));
        QVERIFY2(told.isEmpty(), qPrintable(told));
    }

    // What each library on the way tells; every refusal names the version needed and why.
    void libraryChecks_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("failure");  // empty: usable; else the end of the message

        const QString empty = scratch_.filePath(QStringLiteral("empty/libcurl.so.4"));
        const QString garbage = scratch_.filePath(QStringLiteral("garbage/libcurl.so.4"));
        const QString folder = scratch_.filePath(QStringLiteral("folder/libcurl.so.4"));
        const QString link = scratch_.filePath(QStringLiteral("link/libcurl.so.4"));
        const QString dangling = scratch_.filePath(QStringLiteral("dangling/libcurl.so.4"));
        for (const QString& path : {empty, garbage, folder, link, dangling}) {
            QDir().mkpath(QFileInfo(path).path());
        }
        QVERIFY(writeFile(empty, QByteArray()));
        QVERIFY(writeFile(garbage, QByteArray("\x7f"
                                              "ELF and nothing after it")));
        QVERIFY(QDir().mkpath(folder));
        QVERIFY(QFile::link(QStringLiteral(FAKE_CURL_OLD), link));
        QVERIFY(QFile::link(scratch_.filePath(QStringLiteral("no-such-library")), dangling));

        QTest::newRow("the system's") << detail::curlLibraryFile() << "";
        QTest::newRow("the oldest that serves") << FAKE_CURL_MINIMUM << "";
        QTest::newRow("one release too old") << FAKE_CURL_OLD << " is version 7.84.0";
        QTest::newRow("a function missing") << FAKE_CURL_PARTIAL << " has no curl_mime_init";
        QTest::newRow("no version told") << FAKE_CURL_SILENT << " does not tell its version";
        QTest::newRow("a link to one too old") << link << " is version 7.84.0";
        QTest::newRow("missing") << scratch_.filePath(QStringLiteral("none/libcurl.so.4")) << "*";
        QTest::newRow("empty") << empty << "*";
        QTest::newRow("garbage") << garbage << "*";
        QTest::newRow("a folder") << folder << "*";
        QTest::newRow("a dangling link") << dangling << "*";
    }
    void libraryChecks() {
        QFETCH(QString, file);
        QFETCH(QString, failure);
        const QString told = detail::checkCurlLibrary(file);
        if (failure.isEmpty()) {
            QVERIFY2(told.isEmpty(), qPrintable(told));
        } else if (failure == QLatin1String("*")) {
            // The loader's own words, which name the file.
            QVERIFY2(told.startsWith(kNeeded) && told.contains(file), qPrintable(told));
        } else {
            QCOMPARE(told, kNeeded + file + failure);
        }
    }
};

SKARVEL_TEST_GUILESS_MAIN(TestCurlLibrary)
#include "test_curl_library.moc"
