/*
 * Runs rounds of update checks against a local demo server with forty published packages, and
 * against a closed port, and reads the server's access log to see how many requests a package
 * really cost. One repository is published and started for the whole class, while the log is
 * removed before each test so that counts begin at zero. Each test builds its own ZMUpdateChecks,
 * hands it the address as a callback and usually drives it through runToIdle(), which returns when
 * the idle signal has come.
 */
#include <QFile>
#include <QSignalSpy>
#include <QtTest>

#include <algorithm>
#include <stdexcept>

#include "pkg_core/vo/zm_build_version.h"
#include "pkg_widgets/services/zm_repository_reach.h"
#include "pkg_widgets/services/zm_update_checks.h"
#include "repository_fixture.h"
#include "server_process.h"
#include "skarvel_test_main.h"
#include "socket_fixtures.h"

using pkg_core::ZMBuildVersion;
using pkg_widgets::ZMRepositoryReach;
using pkg_widgets::ZMUpdateChecks;
using pkg_widgets::ZMVersionCheckResult;
using State = pkg_widgets::ZMUpdateChecks::State;

namespace {

// Must stay above ZMUpdateChecks::kAtOnce: askNowAndStore() needs the last packages to be still
// queued right after checkAll().
constexpr int kPackages = 40;

QString packageName(int i) {
    // Pads to two digits, so 7 gives "tool07" and no name is the beginning of another.
    return QStringLiteral("tool%1").arg(i, 2, 10, QLatin1Char('0'));
}

ZMBuildVersion installed(const QString& name, const QString& version = QStringLiteral("1.0.0")) {
    return ZMBuildVersion(name, QString(), QString(), version);
}

std::vector<ZMBuildVersion> allPackages() {
    std::vector<ZMBuildVersion> records;
    for (int i = 0; i < kPackages; ++i) {
        records.push_back(installed(packageName(i)));
    }
    return records;
}

}  // namespace

// The page's background checks against a real repository: batched, deduplicated, held back
// while the repository cannot be reached, and the answers kept for the tiles.
class TestZMUpdateChecks : public QObject {
    Q_OBJECT

    RepositoryFixture repository_;
    QTemporaryDir folder_;

    QString accessLog() const { return folder_.filePath(QStringLiteral("access.log")); }

    int packageQueries(const QString& package) const {
        QFile log(accessLog());
        if (!log.open(QIODevice::ReadOnly)) {
            // No log means no request has been written since init() removed it.
            return 0;
        }
        const QString target = QStringLiteral("GET /api/packages/%1 ").arg(package);
        // The list's count() compares whole lines, so a line counts when it is exactly "GET
        // /api/packages/tool07 -", with nothing after the dash.
        return int(QString::fromUtf8(log.readAll()).split(u'\n').count(target + u'-'));
    }

    // Runs a round to its end, noting the most checks under way at once.
    static int runToIdle(ZMUpdateChecks& checks, const std::function<void()>& begin) {
        int most = 0;
        // The spy and the watch are set up before begin(), because a round can end inside it, as
        // it does with an unusable address. That is also why the spy is looked at before waiting.
        QSignalSpy idle(&checks, &ZMUpdateChecks::idle);
        const QMetaObject::Connection watch =
            QObject::connect(&checks, &ZMUpdateChecks::answered, &checks,
                             [&] { most = std::max(most, checks.running() + 1); });
        begin();
        // Samples the checks that begin() started at once, before any answer has triggered the
        // watch.
        most = std::max(most, checks.running());
        if (idle.isEmpty() && !idle.wait(30000)) {
            // QVERIFY returns without a value, so it cannot be used in a function that returns
            // int.
            qFatal("the checks did not end");
        }
        // The watch writes to a local variable by reference and the tests run several rounds on
        // one object, so it must not outlive this call.
        QObject::disconnect(watch);
        return most;
    }

private slots:
    void initTestCase() {
        for (int i = 0; i < kPackages; ++i) {
            // Every third one has a newer version with an installer.
            const QString version = i % 3 == 0 ? QStringLiteral("2.0.0") : QStringLiteral("1.0.0");
            repository_.publish(packageName(i), version,
                                QStringLiteral("Tools - ") + packageName(i));
            // Each package gets a 2.0.0 installer, so the published version alone decides the
            // offer: 14 packages (0, 3, ... 39) have an update and 26 do not.
            repository_.addInstallers(packageName(i), QStringLiteral("2.0.0"),
                                      QStringLiteral("Tools - ") + packageName(i));
        }
        QVERIFY(repository_.start({"--delay-ms", "5", "--access-log", accessLog()}));
    }

    void init() { QFile::remove(accessLog()); }

    // Every record once, a few at a time; duplicates are one check.
    void checksEveryRecordInBatches() {
        ZMUpdateChecks checks;
        const QString base = repository_.baseUrl();
        checks.setRepositoryAddress([base] { return base; });
        std::vector<ZMBuildVersion> records = allPackages();
        // A second tool07 makes 41 records, but the counts below must stay at 40 and the server
        // must see one request for it.
        records.push_back(installed(packageName(7)));
        std::vector<ZMVersionCheckResult> answered;
        connect(&checks, &ZMUpdateChecks::answered, this,
                [&](const ZMVersionCheckResult& result) { answered.push_back(result); });

        const int most = runToIdle(checks, [&] { checks.checkAll(records); });

        QCOMPARE(int(answered.size()), kPackages);
        QCOMPARE(checks.started(), kPackages);
        QVERIFY2(most <= ZMUpdateChecks::kAtOnce, qPrintable(QString::number(most)));
        // The lower bound proves that checks overlap; a strictly serial run would also satisfy the
        // upper one.
        QVERIFY(most >= 2);
        QCOMPARE(packageQueries(packageName(7)), 1);
        const std::vector<ZMVersionCheckResult> answers = checks.answers();
        QCOMPARE(int(answers.size()), kPackages);
        for (int i = 0; i < kPackages; ++i) {
            // Answers come in the order the records were given, not the order in which replies
            // arrived, so index i belongs to package i.
            const ZMVersionCheckResult& result = answers[std::size_t(i)];
            QCOMPARE(result.package, packageName(i));
            QCOMPARE(result.offered, i % 3 == 0);
            QCOMPARE(checks.state(packageName(i), QStringLiteral("1.0.0")), State::answered);
        }
        QCOMPARE(checks.state(QStringLiteral("unlisted"), QStringLiteral("1.0.0")), State::unknown);
    }

    // A record asked for now goes ahead of the queue; an answer found elsewhere takes a
    // queued record out of it, so the repository is not asked twice.
    void askNowAndStore() {
        ZMUpdateChecks checks;
        const QString base = repository_.baseUrl();
        checks.setRepositoryAddress([base] { return base; });
        QStringList order;
        connect(&checks, &ZMUpdateChecks::answered, this,
                [&](const ZMVersionCheckResult& result) { order << result.package; });
        const QString last = packageName(kPackages - 1);
        const QString stored = packageName(kPackages - 2);
        // These comparisons run before the round is waited for. A failing one leaves just the
        // lambda, and the round still runs to its end.
        runToIdle(checks, [&] {
            checks.checkAll(allPackages());
            QCOMPARE(checks.state(last, QStringLiteral("1.0.0")), State::waiting);
            checks.askNow(last, QStringLiteral("1.0.0"));
            ZMVersionCheckResult own;
            // Package and installed version together must match the queued record, as they are
            // also what state() is asked with. Package 38 is published as 1.0.0, so the stored
            // answer agrees with the server.
            own.package = stored;
            own.installed = QStringLiteral("1.0.0");
            own.latest = QStringLiteral("1.0.0");
            own.reached = true;
            checks.store(own);
        });
        // indexOf() gives -1 for a missing package, which would pass the next check, so presence
        // is tested first.
        QVERIFY(order.indexOf(last) >= 0);
        // In queue order the last package would answer near position 39. It need not be first,
        // since checks already under way may answer before it.
        QVERIFY2(order.indexOf(last) < kPackages / 2, qPrintable(order.join(u',')));
        // A stored answer is announced once through answered, although the server got no request
        // for it.
        QCOMPARE(order.count(stored), 1);
        QCOMPARE(packageQueries(stored), 0);
        QCOMPARE(packageQueries(last), 1);
        QCOMPARE(checks.state(stored, QStringLiteral("1.0.0")), State::answered);
    }

    // Checking again asks every record once more and keeps the answers meanwhile; a new
    // round keeps the answers of the records that stay until their new ones come.
    void checkAgainKeepsAnswersMeanwhile() {
        ZMUpdateChecks checks;
        const QString base = repository_.baseUrl();
        checks.setRepositoryAddress([base] { return base; });
        runToIdle(checks, [&] { checks.checkAll(allPackages()); });
        const std::vector<ZMVersionCheckResult> first = checks.answers();
        const int offered =
            int(std::count_if(first.begin(), first.end(), [](const auto& r) { return r.offered; }));
        QVERIFY(offered > 0);
        runToIdle(checks, [&] {
            checks.checkAgain();
            // The old answers are still complete here, while the state of the same record has
            // already gone back to waiting.
            QCOMPARE(int(checks.answers().size()), kPackages);
            QCOMPARE(checks.state(packageName(0), QStringLiteral("1.0.0")), State::waiting);
        });
        QCOMPARE(packageQueries(packageName(0)), 2);
        runToIdle(checks, [&] {
            std::vector<ZMBuildVersion> fewer = allPackages();
            // Keeps packages 0 to 2. The answers of the other 37 must be gone as soon as
            // checkAll() returns, before any new reply.
            fewer.erase(fewer.begin() + 3, fewer.end());
            checks.checkAll(fewer);
            QCOMPARE(int(checks.answers().size()), 3);
        });
        QCOMPARE(packageQueries(packageName(0)), 3);
        // Request counts add up over the three rounds: package 0 was in all of them, package 5 in
        // the first two.
        QCOMPARE(packageQueries(packageName(5)), 2);
    }

    // With nothing listening, the round stops after the first checks and says so once;
    // once the repository is up, a retry (Retry, the network back) asks the rest.
    void unreachableHoldsTheRoundUntilARetry() {
        // The server is started on this same port later, so the address given to the checks stays
        // valid for the retry.
        const quint16 port = socket_fixtures::closedPort();
        ZMUpdateChecks checks;
        ZMRepositoryReach reach;
        checks.setReach(&reach);
        const QString base = QStringLiteral("http://127.0.0.1:%1").arg(port);
        checks.setRepositoryAddress([base] { return base; });

        runToIdle(checks, [&] { checks.checkAll(allPackages()); });
        QVERIFY(reach.isUnreachable());
        QVERIFY2(checks.started() <= ZMUpdateChecks::kAtOnce,
                 qPrintable(QString::number(checks.started())));
        QVERIFY(checks.answers().empty());
        QCOMPARE(checks.state(packageName(0), QStringLiteral("1.0.0")), State::unreachable);
        QVERIFY(!checks.isRunning());
        // Idle here means that nothing is under way, not that the round is complete: the unasked
        // records stay pending for the retry.
        QVERIFY(checks.pending() > 0);

        ServerProcess server;
        QCOMPARE(server.start(QStringLiteral(DEMO_REPOSITORY),
                              {"--port", QString::number(port), "--data", repository_.data()},
                              QStringLiteral("127\\.0\\.0\\.1:(\\d+)")),
                 port);
        // The recheck goes through the reach object and not through the checks, so this also
        // covers the link made by setReach(). All 40 must be answered, including those whose first
        // attempt failed.
        runToIdle(checks, [&] { reach.requestRecheck(); });
        QVERIFY(!reach.isUnreachable());
        QCOMPARE(int(checks.answers().size()), kPackages);
    }

    // An address that cannot be had fails every record with its reason, as each check alone
    // would, without a request.
    void unusableAddressFailsEachRecord() {
        ZMUpdateChecks checks;
        checks.setRepositoryAddress(
            []() -> QString { throw std::runtime_error("dart_zm.env: not valid UTF-8"); });
        // A plain spy without waiting shows that idle is signalled before checkAll() returns; the
        // event loop does not run in between.
        QSignalSpy idle(&checks, &ZMUpdateChecks::idle);
        checks.checkAll({installed(QStringLiteral("one")), installed(QStringLiteral("two"))});
        QCOMPARE(idle.count(), 1);
        QCOMPARE(checks.started(), 0);
        const std::vector<ZMVersionCheckResult> answers = checks.answers();
        QCOMPARE(int(answers.size()), 2);
        // The text of the exception thrown by the address callback becomes the error of the
        // record.
        QCOMPARE(answers[0].error, QStringLiteral("dart_zm.env: not valid UTF-8"));
        QVERIFY(!answers[1].offered);
    }

    void cleanupTestCase() { repository_.stop(); }
};

SKARVEL_TEST_MAIN(TestZMUpdateChecks)
#include "test_zm_update_checks.moc"
