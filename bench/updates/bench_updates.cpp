// Updates against the demo repository on loopback: 200 version checks started at once (the
// longest stall of the UI event loop while they run, and the time until all have answered),
// the background checks of 1,000 packages alone and in the program's window with 1,000
// listed applications, every section collapsed (the same two figures),
// and the download of a 200 MB installer against `curl -o` of the same file, with the
// program's peak memory above its idle size.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>

#include <memory>
#include <vector>

#include "../event_wait.h"
#include "application/application_impl.h"
#include "application/startup.h"
#include "pages/my_page.h"
#include "pages/page_updates.h"
#include "pkg_core/filesystem/zm_paths.h"
#include "pkg_core/vo/zm_build_version.h"
#include "pkg_platform/services/pub_repository.h"
#include "pkg_state_management/common/zm_provider.h"
#include "pkg_widgets/common/zm_pub_dev_version.h"
#include "pkg_widgets/common/zm_theme_bridge.h"
#include "pkg_widgets/services/zm_update_checks.h"
#include "services/application_scan.h"

namespace {

constexpr int kChecks = 200;
// The background check's list: the packages of the 200 checks and more.
constexpr int kListed = 1000;
constexpr qint64 kInstallerBytes = 200LL * 1024 * 1024;

long peakRssKib() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

struct Repository {
    QTemporaryDir folder;
    QTemporaryDir catalogue;
    QProcess server;
    QString base;

    Repository() {
        const QString data = folder.filePath("data");
        QDir().mkpath(data + "/packages");
        for (int i = 0; i < kListed; ++i) {
            const QString name = QStringLiteral("tool%1").arg(i, 4, 10, QLatin1Char('0'));
            QFile json(data + "/packages/" + name + ".json");
            json.open(QIODevice::WriteOnly);
            json.write(
                QStringLiteral(
                    R"({"latest":{"version":"2.0.0","pubspec":{"name":"%1","version":"2.0.0","description":"Tools - %1"}}})")
                    .arg(name)
                    .toUtf8());
            for (const char* suffix : {" Installer (arm64)-2.0.0.dmg", " Installer-2.0.0.dmg"}) {
                const QString dir = data + "/installers/" + name + "/2.0.0";
                QDir().mkpath(dir);
                QFile installer(dir + "/Tools - " + name + QString::fromLatin1(suffix));
                installer.open(QIODevice::WriteOnly);
                installer.write("x");
            }
        }
        // A folder of 1,000 demo bundles, each with a newer version and its installers.
        if (QProcess::execute(
                QStringLiteral(DEMO_APPLICATIONS_TOOL),
                {catalogue.path(), QStringLiteral("--count"), QString::number(kListed)}) != 0) {
            qFatal("the demo folder could not be written");
        }
        for (const skarvel::AppInfo& app : skarvel::ApplicationScan(catalogue.path()).scan()) {
            QFile json(data + "/packages/" + app.name() + ".json");
            json.open(QIODevice::WriteOnly);
            json.write(
                QJsonDocument(
                    QJsonObject{
                        {"latest", QJsonObject{{"version", "99.0.0"},
                                               {"pubspec",
                                                QJsonObject{{"name", app.name()},
                                                            {"version", "99.0.0"},
                                                            {"description", app.description()}}}}}})
                    .toJson(QJsonDocument::Compact));
            const QString dir = data + "/installers/" + app.name() + "/99.0.0";
            QDir().mkpath(dir);
            for (const char* suffix : {" Installer (arm64)-99.0.0.dmg", " Installer-99.0.0.dmg"}) {
                QFile installer(dir + "/" + app.description() + QString::fromLatin1(suffix));
                installer.open(QIODevice::WriteOnly);
                installer.write("x");
            }
        }
        // The big installer, written in pieces.
        const QString bigDir = data + "/installers/big/2.0.0";
        QDir().mkpath(bigDir);
        QFile big(bigDir + "/big.dmg");
        big.open(QIODevice::WriteOnly);
        const QByteArray chunk(1024 * 1024, 'b');
        for (qint64 written = 0; written < kInstallerBytes; written += chunk.size()) {
            big.write(chunk);
        }
        big.close();

        // The listen queue of many small servers: the checks must share a few connections.
        server.start(QStringLiteral(DEMO_REPOSITORY),
                     {"--port", "0", "--data", data, "--backlog", "5"});
        server.waitForStarted();
        QByteArray output;
        while (base.isEmpty() && server.waitForReadyRead(10000)) {
            output += server.readAllStandardOutput();
            const auto match = QRegularExpression("(http://127\\.0\\.0\\.1:\\d+)")
                                   .match(QString::fromUtf8(output));
            if (match.hasMatch()) {
                base = match.captured(1);
            }
        }
        if (base.isEmpty()) {
            qFatal("the demo repository did not start");
        }
        QFile env(QDir::current().filePath("dart_zm.env"));
        env.open(QIODevice::WriteOnly);
        env.write(("PUBLISH_TO=" + base + "\n").toUtf8());
    }

    ~Repository() {
        server.terminate();
        server.waitForFinished(5000);
    }

    static Repository& instance() {
        static Repository repository;
        return repository;
    }
};

void BM_TwoHundredChecks(benchmark::State& state) {
    Repository::instance();
    pkg_widgets::ZMPubDevVersion::setCheckDelayMs(0);
    qint64 longestStallUs = 0;
    int failed = 0;
    for (auto _ : state) {
        QWidget page;
        QEventLoop loop;
        int open = kChecks;
        for (int i = 0; i < kChecks; ++i) {
            auto* tile = new QWidget(&page);
            const QString name = QStringLiteral("tool%1").arg(i, 4, 10, QLatin1Char('0'));
            pkg_state_management::ZMProvider<pkg_core::ZMBuildVersion>::provide(
                tile, [name](QObject*) {
                    return pkg_core::ZMBuildVersion(name, QString(), QString(),
                                                    QStringLiteral("Version 1.0.0"));
                });
            auto* check = new pkg_widgets::ZMPubDevVersion(tile);
            QObject::connect(check, &pkg_widgets::ZMPubDevVersion::checked, &page,
                             [&open, &failed, &loop, check] {
                                 failed += check->hasFailed() ? 1 : 0;
                                 if (--open == 0) {
                                     loop.quit();
                                 }
                             });
        }
        bench::StallMeter meter(longestStallUs);
        // A real event loop that sleeps between events: processEvents() with a time would
        // spin and take a core from the transfers.
        loop.exec();
    }
    state.counters["longest_stall_ms"] = double(longestStallUs) / 1000.0;
    // Every check must be answered: a failure here is a connection that was dropped.
    state.counters["failed_checks"] = failed;
}

// The page's background check of every listed application: the event loop's longest stall
// while 1,000 are asked, a few at a time, and the time until the last has answered.
void BM_ThousandInTheBackground(benchmark::State& state) {
    Repository& repository = Repository::instance();
    std::vector<pkg_core::ZMBuildVersion> records;
    for (int i = 0; i < kListed; ++i) {
        records.emplace_back(QStringLiteral("tool%1").arg(i, 4, 10, QLatin1Char('0')), QString(),
                             QString(), QStringLiteral("1.0.0"));
    }
    qint64 longestStallUs = 0;
    int failed = 0;
    int offered = 0;
    for (auto _ : state) {
        pkg_widgets::ZMUpdateChecks checks;
        checks.setRepositoryAddress([&repository] { return repository.base; });
        QEventLoop loop;
        QObject::connect(&checks, &pkg_widgets::ZMUpdateChecks::idle, &loop, &QEventLoop::quit);
        bench::StallMeter meter(longestStallUs);
        checks.checkAll(records);
        loop.exec();
        failed = 0;
        offered = 0;
        for (const pkg_widgets::ZMVersionCheckResult& result : checks.answers()) {
            failed += result.error.isEmpty() ? 0 : 1;
            offered += result.offered ? 1 : 0;
        }
        failed += kListed - int(checks.answers().size());
    }
    state.counters["longest_stall_ms"] = double(longestStallUs) / 1000.0;
    state.counters["failed_checks"] = failed;
    state.counters["offered"] = offered;
}

// The same in the program's window: its page checks the 1,000 applications it lists, every
// section collapsed, and counts the updates as the answers come; the event loop's longest
// stall while it checks them all again (as the periodic check does), and the time it takes.
void BM_WindowChecksThousand(benchmark::State& state) {
    Repository& repository = Repository::instance();
    pkg_widgets::ZMPubDevVersion::setCheckDelayMs(0);
    skarvel::ApplicationImpl application;
    skarvel::setApplicationIdentity();
    QCoreApplication::setOrganizationName(QStringLiteral("ZelmorBench"));
    QSettings().clear();
    pkg_widgets::installThemeBridge();
    std::unique_ptr<QWidget> window(
        skarvel::buildApplicationTree(application, repository.catalogue.path()));
    window->resize(800, 900);
    window->show();
    skarvel::PageUpdates* updates = window->findChild<skarvel::MyPage*>()->updates();
    // The first round, at start, is not timed: the first frames are the start-up's.
    bench::waitUntil([updates] {
        return updates->checks().started() >= kListed && !updates->checks().isRunning();
    });
    qint64 longestStallUs = 0;
    for (auto _ : state) {
        QEventLoop loop;
        QObject::connect(&updates->checks(), &pkg_widgets::ZMUpdateChecks::idle, &loop,
                         &QEventLoop::quit);
        bench::StallMeter meter(longestStallUs);
        updates->checkAgain();
        loop.exec();
    }
    state.counters["longest_stall_ms"] = double(longestStallUs) / 1000.0;
    state.counters["updates"] = updates->count();
}

void BM_Download200MB(benchmark::State& state) {
    Repository& repository = Repository::instance();
    const QString target = pkg_core::ZMPaths::instance().downloads() + "/big.dmg";
    const long idle = peakRssKib();
    for (auto _ : state) {
        // The program's transfer of an installer, without the query that confirms it.
        pkg_platform::PubRepository pub(repository.base);
        QEventLoop loop;
        QString error;
        pub.downloadInstaller("big", "2.0.0", "big.dmg", target)
            ->onFinished(&loop, [&](pkg_platform::HttpReply& reply) {
                error = reply.errorText();
                loop.quit();
            });
        loop.exec();
        if (!error.isEmpty()) {
            state.SkipWithError(error.toStdString().c_str());
            return;
        }
    }
    state.counters["peak_above_idle_mib"] = double(peakRssKib() - idle) / 1024.0;
    state.SetBytesProcessed(state.iterations() * kInstallerBytes);
}

void BM_Download200MB_Curl(benchmark::State& state) {
    Repository& repository = Repository::instance();
    const QString url = repository.base + "/installers/big/versions/2.0.0/big.dmg";
    QTemporaryDir target;
    for (auto _ : state) {
        const int rc = QProcess::execute("curl", {"-s", "-o", target.filePath("big.dmg"), url});
        if (rc != 0) {
            state.SkipWithError("curl failed");
            return;
        }
    }
    state.SetBytesProcessed(state.iterations() * kInstallerBytes);
}

// Runs a tool to its end with its output discarded; whether it succeeded.
bool run(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.setStandardOutputFile(QProcess::nullDevice());
    process.start(program, arguments);
    return process.waitForFinished(-1) && process.exitStatus() == QProcess::NormalExit &&
           process.exitCode() == 0;
}

// The floor of a download that is verified and on disk.
void BM_Download200MB_CurlSha256Sync(benchmark::State& state) {
    Repository& repository = Repository::instance();
    const QString url = repository.base + "/installers/big/versions/2.0.0/big.dmg";
    QTemporaryDir target;
    const QString file = target.filePath("big.dmg");
    for (auto _ : state) {
        if (!run("curl", {"-s", "-o", file, url}) || !run("sha256sum", {file}) ||
            !run("sync", {})) {
            state.SkipWithError("curl, sha256sum or sync failed");
            return;
        }
    }
    state.SetBytesProcessed(state.iterations() * kInstallerBytes);
}

BENCHMARK(BM_TwoHundredChecks)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_ThousandInTheBackground)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_WindowChecksThousand)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
// Real time: the work happens in other threads and processes, so CPU time says nothing.
BENCHMARK(BM_Download200MB_Curl)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_Download200MB_CurlSha256Sync)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->UseRealTime();
BENCHMARK(BM_Download200MB)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir home;
    qputenv("HOME", home.path().toUtf8());
    QDir(home.path()).mkpath("Downloads");
    QTemporaryDir working;
    QDir::setCurrent(working.path());
    QApplication app(argc, argv);
    pkg_core::ZMPaths::resetForTesting();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
