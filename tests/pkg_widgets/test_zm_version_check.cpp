#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QtTest>

#include <algorithm>

#include "hostile_descriptions.h"
#include "pkg_core/vo/zm_build_version.h"
#include "pkg_core_ui/utils/platform_util.h"
#include "pkg_local_services/services/cpu_architecture_service.h"
#include "pkg_state_management/common/zm_provider.h"
#include "pkg_widgets/common/zm_pub_dev_version.h"
#include "pkg_widgets/services/zm_repository_reach.h"
#include "pkg_widgets/services/zm_version_check.h"
#include "pkg_widgets/widgets/blink_text.h"
#include "pkg_widgets/widgets/zm_tooltip.h"
#include "repository_fixture.h"
#include "skarvel_test_main.h"
#include "socket_fixtures.h"

using pkg_core::ZMBuildVersion;
using pkg_widgets::ZMPubDevVersion;
using pkg_widgets::ZMVersionCheck;

namespace {

ZMBuildVersion installed(const QString& name, const QString& version) {
    return ZMBuildVersion(name, QString(), QString(), QStringLiteral("Version ") + version);
}

// Runs one check to its end.
std::unique_ptr<ZMVersionCheck> runCheck(const QString& base, const ZMBuildVersion& record,
                                         bool recordUsage, QStringList* latest = nullptr) {
    auto check = std::make_unique<ZMVersionCheck>(base, record, recordUsage);
    QSignalSpy finished(check.get(), &ZMVersionCheck::finished);
    if (latest != nullptr) {
        QObject::connect(check.get(), &ZMVersionCheck::latestVersionReceived, check.get(),
                         [latest](const QString& v) { *latest << v; });
    }
    check->start();
    if (!finished.wait(15000)) {
        qFatal("the version check did not end");
    }
    return check;
}

// An address where nothing listens.
QString refusedAddress() {
    return QStringLiteral("http://127.0.0.1:%1").arg(socket_fixtures::closedPort());
}

}  // namespace

class TestZMVersionCheck : public QObject {
    Q_OBJECT

    RepositoryFixture repository_;
    QTemporaryDir workingFolder_;

    QString accessLog() const { return workingFolder_.filePath(QStringLiteral("access.log")); }

    // The requests the server has taken, in the order it took them: "<method> <target>".
    QStringList requests() const {
        QFile log(accessLog());
        QStringList lines;
        if (log.open(QIODevice::ReadOnly)) {
            for (const QString& line :
                 QString::fromUtf8(log.readAll()).split(u'\n', Qt::SkipEmptyParts)) {
                lines << line.section(u' ', 0, 1);
            }
        }
        return lines;
    }

    // Every check of these packages the server was asked about has ended: each package
    // queried is recorded.
    static bool checksEnded(const QStringList& requests, const QStringList& packages) {
        for (const QString& package : packages) {
            const QString record = QStringLiteral("PUT /api/record/") + package + u'/';
            const bool recorded =
                std::any_of(requests.begin(), requests.end(),
                            [&record](const QString& r) { return r.startsWith(record); });
            if (requests.contains(QStringLiteral("GET /api/packages/") + package) && !recorded) {
                return false;
            }
        }
        return true;
    }

private slots:
    void initTestCase() {
        repository_.publish("same", "1.0.0", "Tools - same");
        repository_.publish("newer", "2.0.0", "Tools - newer");
        repository_.addInstallers("newer", "2.0.0", "Tools - newer");
        repository_.publish("noinstaller", "2.0.0", "Tools - no installer");
        repository_.publish("build", "1.2.0+4", "Tools - build");
        repository_.addInstallers("build", "1.2.0+4", "Tools - build");
        repository_.publish("beta", "1.2.0-beta", "Tools - beta");
        repository_.addInstallers("beta", "1.2.0-beta", "Tools - beta");
        repository_.publish("nolatest", "", "");
        repository_.publishRaw(
            "numbered",
            R"({"latest":{"pubspec":{"name":"numbered","version":2,"description":"Tools"}}})");
        QVERIFY(repository_.start({"--access-log", accessLog()}));
        // The widgets read the repository address from the working folder.
        QFile env(workingFolder_.filePath("dart_zm.env"));
        QVERIFY(env.open(QIODevice::WriteOnly));
        env.write(("PUBLISH_TO=" + repository_.baseUrl() + "\n").toUtf8());
        env.close();
        QVERIFY(QDir::setCurrent(workingFolder_.path()));
        ZMPubDevVersion::setCheckDelayMs(0);
    }

    void outcomes_data() {
        QTest::addColumn<QString>("package");
        QTest::addColumn<QString>("version");
        QTest::addColumn<QString>("latest");
        QTest::addColumn<bool>("offered");
        QTest::newRow("up to date") << "same"
                                    << "1.0.0"
                                    << "1.0.0" << false;
        QTest::newRow("newer with installer") << "newer"
                                              << "1.0.0"
                                              << "2.0.0" << true;
        QTest::newRow("newer without installer") << "noinstaller"
                                                 << "1.0.0"
                                                 << "2.0.0" << false;
        QTest::newRow("higher build part") << "build"
                                           << "1.2.0+3"
                                           << "1.2.0+4" << true;
        QTest::newRow("pre-release is older") << "beta"
                                              << "1.2.0"
                                              << "1.2.0-beta" << false;
        QTest::newRow("no latest: the installed stands in") << "nolatest"
                                                            << "1.0.0"
                                                            << "1.0.0" << false;
        QTest::newRow("installed is newer") << "newer"
                                            << "3.0.0"
                                            << "2.0.0" << false;
    }

    void outcomes() {
        QFETCH(QString, package);
        QFETCH(QString, version);
        QFETCH(QString, latest);
        QFETCH(bool, offered);
        QStringList received;
        const auto check =
            runCheck(repository_.baseUrl(), installed(package, version), false, &received);
        QCOMPARE(received, QStringList{latest});
        QCOMPARE(check->result().latest, std::optional<QString>(latest));
        QCOMPARE(check->result().offered, offered);
        QCOMPARE(check->result().error, QString());
        if (offered) {
            QVERIFY2(check->result().installerFile.endsWith(QStringLiteral("-") + latest + ".dmg"),
                     qPrintable(check->result().installerFile));
            QCOMPARE(check->result().installerSha256.size(), 64);
        }
    }

    // The installer is named from the answer's values as they stand, whatever YAML would make
    // of them in a "key: value" line.
    void installerNamedFromTheAnswersValues_data() { hostile_descriptions::addRows(); }
    void installerNamedFromTheAnswersValues() {
        QFETCH(QString, description);
        const QString package = QStringLiteral("described_%1")
                                    .arg(QTest::currentDataTag())
                                    .replace(QLatin1Char(' '), QLatin1Char('_'));
        repository_.publish(package, QStringLiteral("2.0.0"), description);
        const QString title = hostile_descriptions::installerTitle(description);
        repository_.addInstallers(package, QStringLiteral("2.0.0"), title);
        auto& cpu = pkg_local_services::CpuArchitectureService::instance();
        const bool arm = cpu.isPresent() &&
                         cpu.getCpuArchitecture() == pkg_local_services::CpuArchitecture::arm64;
        const auto check = runCheck(repository_.baseUrl(), installed(package, "1.0.0"), false);
        QCOMPARE(check->result().error, QString());
        QCOMPARE(check->result().installerFile,
                 title + (arm ? QStringLiteral(" Installer (arm64)-2.0.0.dmg")
                              : QStringLiteral(" Installer-2.0.0.dmg")));
        QVERIFY(check->result().offered);
    }

    void unknownPackageFails() {
        const auto check = runCheck(repository_.baseUrl(), installed("unknown", "1.0.0"), false);
        QVERIFY(check->result().error.contains(QStringLiteral("404")));
        QVERIFY(!check->result().latest);
    }

    void unparsableInstalledVersionFails() {
        const auto check = runCheck(repository_.baseUrl(), installed("same", "one"), false);
        QVERIFY(!check->result().error.isEmpty());
    }

    void versionThatIsNotATextFails() {
        QStringList received;
        const auto check =
            runCheck(repository_.baseUrl(), installed("numbered", "1.0.0"), false, &received);
        QVERIFY2(check->result().error.contains(QStringLiteral("not a text")),
                 qPrintable(check->result().error));
        QVERIFY(received.isEmpty());
        QVERIFY(!check->result().offered);
    }

    void refusedConnectionFails() {
        const auto check = runCheck(refusedAddress(), installed("same", "1.0.0"), false);
        QVERIFY(!check->result().error.isEmpty());
    }

    // Only a connection that cannot be made marks the repository unreachable; a status, however
    // bad, is an answer from a repository that is there.
    void reachability_data() {
        QTest::addColumn<QString>("where");
        QTest::addColumn<QStringList>("faults");
        QTest::addColumn<bool>("unreachable");
        QTest::newRow("closed port") << "closed" << QStringList() << true;
        QTest::newRow("name not resolved") << "invalid" << QStringList() << true;
        QTest::newRow("server error 500") << "server" << QStringList{"--status", "500"} << false;
        QTest::newRow("not found 404") << "server" << QStringList{"--status", "404"} << false;
        QTest::newRow("not JSON") << "server" << QStringList{"--not-json"} << false;
    }
    void reachability() {
        QFETCH(QString, where);
        QFETCH(QStringList, faults);
        QFETCH(bool, unreachable);
        RepositoryFixture faulty;
        faulty.publish("newer", "2.0.0", "Tools - newer");
        QString base =
            where == "closed" ? refusedAddress() : QStringLiteral("http://repository.invalid");
        if (where == "server") {
            QVERIFY(faulty.start(faults));
            base = faulty.baseUrl();
        }
        const auto check = runCheck(base, installed("newer", "1.0.0"), false);
        QCOMPARE(check->result().unreachable, unreachable);
        QCOMPARE(check->result().reached, !unreachable);
        QCOMPARE(check->result().unreachableReason.isEmpty(), !unreachable);
        if (unreachable) {
            // The reason is curl's, without the request in front of it.
            QVERIFY2(!check->result().unreachableReason.contains(QStringLiteral("GET ")),
                     qPrintable(check->result().unreachableReason));
            QVERIFY(!check->result().error.isEmpty());
        }
    }

    // Below a repository state, an answered failure (the unknown package's 404) keeps its
    // icon on the widget and tells the state the repository is there again.
    void answeredFailureClearsTheUnreachableState() {
        pkg_widgets::ZMRepositoryReach reach;
        reach.reportUnreachable(QStringLiteral("http://deploy:s3cret@repo.example:8080/x"),
                                QStringLiteral("Could not connect to server"));
        QCOMPARE(reach.message(), QStringLiteral("The package repository at repo.example cannot "
                                                 "be reached: Could not connect to server"));
        QWidget page;
        pkg_state_management::ZMProvider<pkg_widgets::ZMRepositoryReach>::value(reach).attach(
            &page);
        auto* widget = new ZMPubDevVersion(&page);
        QSignalSpy checked(widget, &ZMPubDevVersion::checked);
        QVERIFY(checked.wait(15000));
        QVERIFY(widget->hasFailed());
        QVERIFY(widget->errorIcon() != nullptr);
        QVERIFY(!widget->check()->result().unreachable);
        QVERIFY(!reach.isUnreachable());
        QVERIFY(reach.message().isEmpty());
    }

    void faults_data() {
        QTest::addColumn<QStringList>("faults");
        QTest::addColumn<bool>("failed");
        QTest::addColumn<bool>("answered");
        QTest::addColumn<bool>("offered");
        QTest::addColumn<bool>("installerFailed");
        // Connected at once, answered after two seconds: still an answer.
        QTest::newRow("slow answer")
            << QStringList{"--delay-ms", "2000"} << false << true << true << false;
        QTest::newRow("not JSON: nothing to act on")
            << QStringList{"--not-json"} << false << false << false << false;
        QTest::newRow("server error")
            << QStringList{"--status", "500"} << true << false << false << false;
        QTest::newRow("endless redirect")
            << QStringList{"--status", "302"} << true << false << false << false;
        // A server that moved (to https, say) keeps answering through its redirect.
        QTest::newRow("301 is followed")
            << QStringList{"--moved-to", "/v2"} << false << true << true << false;
        QTest::newRow("installer query 500 offers nothing")
            << QStringList{"--installer-status", "500"} << false << true << false << true;
        QTest::newRow("installer query 403 offers nothing")
            << QStringList{"--installer-status", "403"} << false << true << false << true;
        // The download refuses anything but 200 with a JSON object, so nothing else offers.
        QTest::newRow("installer query 204 offers nothing")
            << QStringList{"--installer-status", "204"} << false << true << false << true;
        QTest::newRow("installer query 206 offers nothing")
            << QStringList{"--installer-status", "206"} << false << true << false << true;
    }

    void faults() {
        QFETCH(QStringList, faults);
        QFETCH(bool, failed);
        QFETCH(bool, answered);
        QFETCH(bool, offered);
        QFETCH(bool, installerFailed);
        RepositoryFixture faulty;
        faulty.publish("newer", "2.0.0", "Tools - newer");
        faulty.addInstallers("newer", "2.0.0", "Tools - newer");
        QVERIFY(faulty.start(faults));
        const auto check = runCheck(faulty.baseUrl(), installed("newer", "1.0.0"), false);
        QCOMPARE(!check->result().error.isEmpty(), failed);
        QCOMPARE(check->result().latest.has_value(), answered);
        QCOMPARE(check->result().offered, offered);
        QCOMPARE(!check->result().installerError.isEmpty(), installerFailed);
    }

    // The usage record names package, version, user and host, each as one path segment.
    void usageRecord() {
        qputenv("USER", "a/b c");
        pkg_core_ui::PlatformUtil::resetForTesting();
        const auto check = runCheck(repository_.baseUrl(), installed("same", "1.0.0"), true);
        qunsetenv("USER");
        pkg_core_ui::PlatformUtil::resetForTesting();
        QCOMPARE(check->result().error, QString());
        QTRY_VERIFY(!repository_.records().isEmpty());
        const QStringList fields = repository_.records().last().split(QLatin1Char('\t'));
        QCOMPARE(fields.mid(0, 3), (QStringList{"same", "1.0.0", "a/b c"}));
        QCOMPARE(fields.value(3), pkg_core_ui::PlatformUtil::hostName());
        QCOMPARE(fields.value(4), QStringLiteral("macos"));
    }

    void widgetShowsTheLinkAndTrailing() {
        QWidget tile;
        pkg_state_management::ZMProvider<ZMBuildVersion>::provide(
            &tile, [](QObject*) { return installed("newer", "1.0.0"); });
        QStringList latest;
        auto* trailing = new QWidget;
        auto* widget = new ZMPubDevVersion(&tile, trailing, false, false,
                                           [&latest](const QString& v) { latest << v; });
        QCOMPARE(widget->buildVersion().name(), QStringLiteral("newer"));
        QSignalSpy checked(widget, &ZMPubDevVersion::checked);
        QVERIFY(checked.wait(15000));
        QCOMPARE(latest, QStringList{"2.0.0"});
        QVERIFY(widget->link() != nullptr);
        QCOMPARE(widget->link()->text(), QStringLiteral("Download 2.0.0"));
        QCOMPARE(widget->linkAddress(), repository_.baseUrl() + QStringLiteral("/packages/newer"));
        QVERIFY(widget->trailing()->isVisibleTo(widget));
        QVERIFY(widget->errorIcon() == nullptr);

        QStringList opened;
        ZMPubDevVersion::setUrlOpener([&opened](const QString& url) { opened << url; });
        QTest::mouseClick(widget->link(), Qt::LeftButton);
        ZMPubDevVersion::setUrlOpener({});
        QCOMPARE(opened, QStringList{widget->linkAddress()});
    }

    // The link is shown as a tool tip and handed to the browser: no credentials in it.
    void linkAddressHidesCredentials() {
        QString base = repository_.baseUrl();
        base.replace(QLatin1String("http://"), QLatin1String("http://deploy:s3cret@"));
        const auto check = runCheck(base, installed("newer", "1.0.0"), false);
        QVERIFY(check->result().offered);
        QCOMPARE(check->linkAddress(), repository_.baseUrl() + QStringLiteral("/packages/newer"));
    }

    void widgetShowsNothingWhenUpToDate() {
        QWidget tile;
        pkg_state_management::ZMProvider<ZMBuildVersion>::provide(
            &tile, [](QObject*) { return installed("same", "1.0.0"); });
        auto* trailing = new QWidget;
        auto* widget = new ZMPubDevVersion(&tile, trailing);
        QSignalSpy checked(widget, &ZMPubDevVersion::checked);
        QVERIFY(checked.wait(15000));
        QVERIFY(widget->link() == nullptr);
        QVERIFY(widget->errorIcon() == nullptr);
        QVERIFY(!trailing->isVisibleTo(widget));
    }

    // Without a record above it, the widget checks the fallback package, which fails.
    void widgetShowsTheFailureIcon() {
        QWidget tile;
        auto* widget = new ZMPubDevVersion(&tile);
        QCOMPARE(widget->buildVersion().name(), QStringLiteral("unknown"));
        QSignalSpy checked(widget, &ZMPubDevVersion::checked);
        QVERIFY(checked.wait(15000));
        QVERIFY(widget->hasFailed());
        auto* tip = qobject_cast<pkg_widgets::ZMTooltip*>(widget->errorIcon());
        QVERIFY(tip != nullptr);
        tip->render();
        QCOMPARE(tip->currentMessage(), QStringLiteral("Could not fetch version info"));
    }

    // Both widgets record their use; the one gone before its delay must make no request at
    // all. The witness is made after it with the same delay, on a precise timer (20 ms and
    // less are), so the gone one's check, had it run, would have asked the server first. The
    // server's log is read once each of the two checks it was asked about has recorded its use.
    void widgetGoneBeforeTheDelayMakesNoRequest() {
        ZMPubDevVersion::setCheckDelayMs(20);
        const qsizetype before = requests().size();
        {
            QWidget tile;
            pkg_state_management::ZMProvider<ZMBuildVersion>::provide(
                &tile, [](QObject*) { return installed("same", "1.0.0"); });
            auto* widget = new ZMPubDevVersion(&tile, nullptr, true, true);
            QVERIFY(widget->checkTimer().isActive());
            QCOMPARE(widget->checkTimer().interval(), 20);
        }
        QWidget later;
        pkg_state_management::ZMProvider<ZMBuildVersion>::provide(
            &later, [](QObject*) { return installed("newer", "1.0.0"); });
        auto* witness = new ZMPubDevVersion(&later, nullptr, true, true);
        QSignalSpy checked(witness, &ZMPubDevVersion::checked);
        QVERIFY(checked.wait(15000));
        ZMPubDevVersion::setCheckDelayMs(0);
        QCOMPARE(witness->check()->result().error, QString());
        QTRY_VERIFY2_WITH_TIMEOUT(checksEnded(requests().mid(before), {"same", "newer"}),
                                  qPrintable(requests().mid(before).join(u'\n')), 15000);
        const QStringList taken = requests().mid(before);
        QVERIFY2(taken.contains(QStringLiteral("GET /api/packages/newer")),
                 qPrintable(taken.join(u'\n')));
        for (const QString& request : taken) {
            QVERIFY2(!request.section(u' ', 1).split(u'/').contains(QStringLiteral("same")),
                     qPrintable(request));
        }
    }

    void cleanupTestCase() { repository_.stop(); }
};

SKARVEL_TEST_MAIN(TestZMVersionCheck)
#include "test_zm_version_check.moc"
