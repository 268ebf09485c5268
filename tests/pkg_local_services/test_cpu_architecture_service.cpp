/*
 * Checks how CpuArchitectureService finds uname on PATH, runs it with -m, turns the output into an
 * architecture and keeps the answer. Tests that need the tool write their own script, call
 * isPresent and then getCpuArchitecture, and look at results, exception messages, log records and
 * the number of runs. PATH, the service instance and the log receiver belong to the whole process,
 * so init sets them up afresh for each test and cleanup restores PATH and drops the receiver.
 */
#include "pkg_core/logging/zm_logging.h"
#include "pkg_local_services/exceptions/local_service_not_present_exception.h"
#include "pkg_local_services/services/cpu_architecture_service.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <stdexcept>
#include <vector>
#include "skarvel_test_main.h"

using namespace pkg_local_services;
using pkg_core::ZMLogging;
using pkg_core::ZMLogLevel;
using pkg_core::ZMLogRecord;

// Lets Qt carry the enum in a test data column, as architecture_data does.
Q_DECLARE_METATYPE(CpuArchitecture)

// Each case puts a folder with a fake "uname" first on PATH; the script appends a line to a
// file on every run, so the runs can be counted.
class TestCpuArchitectureService : public QObject {
    Q_OBJECT

private:
    QByteArray previousPath;
    // A new folder replaces the old one in init, which deletes the old script and its run list.
    // Run counts therefore start at 0 in each test.
    std::unique_ptr<QTemporaryDir> bin;
    std::vector<ZMLogRecord> records;

    QString runsFile() const { return bin->path() + QStringLiteral("/runs"); }
    QString toolPath() const { return bin->path() + QStringLiteral("/uname"); }

    int runs() const {
        // The script creates the file on its first run, so a file that can't be opened means the
        // tool never ran.
        QFile file(runsFile());
        return file.open(QIODevice::ReadOnly) ? int(file.readAll().count('\n')) : 0;
    }

    void installTool(const QByteArray& body, bool executable = true) {
        QFile script(toolPath());
        QVERIFY(script.open(QIODevice::WriteOnly));
        script.write(body);
        // The script is closed before the service can start it, so the whole body is in the file
        // by then.
        script.close();
        auto permissions = QFile::ReadOwner | QFile::WriteOwner;
        if (executable) {
            permissions |= QFile::ExeOwner;
        }
        QVERIFY(script.setPermissions(permissions));
    }

    void installFakeUname(const QByteArray& output, int exitCode) {
        // The run is noted before anything is printed, so failing runs count too. The output is
        // used as a printf format inside single quotes: the two characters \n become a line break,
        // while a quote or a percent sign would break the script or be read as a format.
        installTool("#!/bin/sh\necho run >> '" + runsFile().toUtf8() + "'\nprintf '" + output +
                    "'\nexit " + QByteArray::number(exitCode) + "\n");
    }

    // Catches only this exception type; others go on to the caller. The text for no failure
    // differs from the expected messages, so a missing exception shows up as a failed comparison.
    static QString messageOf(const std::function<void()>& action) {
        try {
            action();
        } catch (const LocalServiceNotPresentException& e) {
            return e.message();
        }
        return QStringLiteral("<no failure>");
    }

private slots:
    // Saved once, before init changes PATH. Since init builds on this value and not on the current
    // one, PATH doesn't grow from test to test.
    void initTestCase() { previousPath = qgetenv("PATH"); }

    void init() {
        bin = std::make_unique<QTemporaryDir>();
        QVERIFY(bin->isValid());
        // The old folders stay behind the new one because the scripts may need commands from them,
        // such as sleep.
        qputenv("PATH", bin->path().toUtf8() + ':' + previousPath);
        // The instance outlives a test and remembers presence and architecture, so without this a
        // later test would get the answer of an earlier one.
        CpuArchitectureService::resetForTesting();
        records.clear();
        ZMLogging::setReceiver([this](const ZMLogRecord& r) { records.push_back(r); });
    }

    void cleanup() {
        // The receiver writes into this object and is removed so that nothing logged after the
        // test reaches it.
        ZMLogging::setReceiver({});
        qputenv("PATH", previousPath);
    }

    void sharedInstance() {
        QCOMPARE(&CpuArchitectureService::instance(), &CpuArchitectureService::instance());
    }

    void architecture_data() {
        QTest::addColumn<QByteArray>("output");  // printf format
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<CpuArchitecture>("expected");
        QTest::addColumn<QString>("errorTrace");  // "" for none
        QTest::newRow("arm64 and line break")
            << QByteArray("arm64\\n") << 0 << CpuArchitecture::arm64 << "";
        QTest::newRow("x86_64") << QByteArray("x86_64") << 0 << CpuArchitecture::x86_64 << "";
        // Part of the text is enough: the x64 in "x64-based PC" makes it x86_64.
        QTest::newRow("x64-based")
            << QByteArray("x64-based PC\\n") << 0 << CpuArchitecture::x86_64 << "";
        // The test for x86_64 comes before the one for arm64, so a text with both gives x86_64.
        QTest::newRow("both, first test wins")
            << QByteArray("arm64 x86_64\\n") << 0 << CpuArchitecture::x86_64 << "";
        QTest::newRow("i386") << QByteArray("i386") << 0 << CpuArchitecture::unknown
                              << "CpuArchitectureService.getCpuArchitecture("
                                 "Unhandled CPU architecture: i386)";
        // A failed run makes the output worthless: arm64 was printed, yet the answer is unknown,
        // and no error is logged for it.
        QTest::newRow("non-zero exit")
            << QByteArray("arm64\\n") << 3 << CpuArchitecture::unknown << "";
    }

    void architecture() {
        QFETCH(QByteArray, output);
        QFETCH(int, exitCode);
        QFETCH(CpuArchitecture, expected);
        QFETCH(QString, errorTrace);
        installFakeUname(output, exitCode);

        auto& service = CpuArchitectureService::instance();
        QVERIFY(service.isPresent());
        QCOMPARE(service.getCpuArchitecture(), expected);
        // The second answer comes from memory, which the single run below proves. This holds for
        // unknown as well, as in the i386 row.
        QCOMPARE(service.getCpuArchitecture(), expected);
        QCOMPARE(runs(), 1);

        QVERIFY(!records.empty());
        QCOMPARE(records[0].loggerName, QStringLiteral("CpuArchitectureService"));
        QCOMPARE(records[0].level, ZMLogLevel::INFO);
        // The full path in the record shows that the script was run and not the system's own
        // uname.
        QCOMPARE(records[0].message,
                 QStringLiteral("CpuArchitectureService.getCpuArchitecture([PROCESS] ") +
                     toolPath() + QStringLiteral(" -m)"));
        if (errorTrace.isEmpty()) {
            // Two calls but one record: the answer from memory logs nothing.
            QCOMPARE(records.size(), size_t(1));
        } else {
            QCOMPARE(records.size(), size_t(2));
            QCOMPARE(records[1].level, ZMLogLevel::SEVERE);
            QCOMPARE(records[1].message, errorTrace);
        }
    }

    void presenceIsKept() {
        installFakeUname("arm64", 0);
        auto& service = CpuArchitectureService::instance();
        QVERIFY(service.isPresent());
        QVERIFY(QFile::remove(toolPath()));
        // The file is gone, so this answer can only come from the first check. Zero runs show that
        // looking for the tool doesn't start it.
        QVERIFY(service.isPresent());
        QCOMPARE(runs(), 0);
    }

    void notInitialized() {
        installFakeUname("arm64", 0);
        // The tool is there, but isPresent was not called first. The call fails before it runs
        // anything.
        QCOMPARE(messageOf([] { CpuArchitectureService::instance().getCpuArchitecture(); }),
                 QStringLiteral("CpuArchitectureService is not initialized."));
        QCOMPARE(runs(), 0);
    }

    void missingTool() {
        qputenv("PATH", bin->path().toUtf8());  // a folder without any uname
        auto& service = CpuArchitectureService::instance();
        // Only the first check throws the hint; the next one returns false. After that
        // getCpuArchitecture says "not available", which is a different message from "not
        // initialized".
        QCOMPARE(messageOf([&] { service.isPresent(); }),
                 QStringLiteral("Use 'brew install uname' to install."));
        QVERIFY(!service.isPresent());
        QCOMPARE(messageOf([&] { service.getCpuArchitecture(); }),
                 QStringLiteral("CpuArchitectureService is not available."));
    }

    void toolThatCannotStart() {
        // The script exists and is executable, so it counts as present, but its interpreter does
        // not exist and it can't be started.
        installTool("#!/nonexistent/interpreter\n");
        auto& service = CpuArchitectureService::instance();
        QVERIFY(service.isPresent());
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, service.getCpuArchitecture());
        // The failed start is kept as unknown, so only the first call throws.
        QCOMPARE(service.getCpuArchitecture(), CpuArchitecture::unknown);
    }

    // A tool that does not answer holds the UI thread for at most the bound, then counts as
    // missing: the missing tool's message once, the non-Arm answer afterwards.
    void toolThatDoesNotAnswer() {
        // exec puts sleep in place of the shell, so stopping the process stops the sleep as well.
        // Its 60 seconds are far beyond the bound of 2000 ms.
        installTool("#!/bin/sh\necho run >> '" + runsFile().toUtf8() + "'\nexec sleep 60\n");
        auto& service = CpuArchitectureService::instance();
        QVERIFY(service.isPresent());
        QCOMPARE(messageOf([&] { service.getCpuArchitecture(); }),
                 QStringLiteral("Use 'brew install uname' to install."));
        // Presence was true before the call and is withdrawn by the timeout.
        QVERIFY(!service.isPresent());
        QCOMPARE(messageOf([&] { service.getCpuArchitecture(); }),
                 QStringLiteral("CpuArchitectureService is not available."));
        // The second call did not start the tool again, so the wait happens once.
        QCOMPARE(runs(), 1);
        // Searches all records, so the test doesn't depend on where the timeout message stands
        // among them.
        QVERIFY(std::any_of(records.begin(), records.end(), [](const ZMLogRecord& r) {
            return r.message.contains(QStringLiteral("did not answer within 2000 ms"));
        }));
    }

    void names() {
        QCOMPARE(cpuArchitectureName(CpuArchitecture::tbd), QStringLiteral("tbd"));
        QCOMPARE(cpuArchitectureName(CpuArchitecture::unknown), QStringLiteral("unknown"));
        QCOMPARE(cpuArchitectureName(CpuArchitecture::x86_64), QStringLiteral("x86_64"));
        QCOMPARE(cpuArchitectureName(CpuArchitecture::arm64), QStringLiteral("arm64"));
    }
};

SKARVEL_TEST_GUILESS_MAIN(TestCpuArchitectureService)
#include "test_cpu_architecture_service.moc"
