/*
 * Checks the queue behind futureWrapper(): callbacks run later, in the order they were queued, and
 * a throwing one is logged without stopping those behind it. The tests queue lambdas that append
 * to a local list, then let the event loop turn until the list has the expected content. Since the
 * lambdas refer to locals, a test has to wait for its callbacks before it returns.
 */
#include "pkg_state_management/utils/future_wrapper.h"

#include "state_test_support.h"

#include <QObject>
#include <QStringList>
#include <QTest>

#include <stdexcept>
#include "skarvel_test_main.h"

using pkg_state_management::futureWrapper;

class TestFutureWrapper : public QObject {
    Q_OBJECT

private slots:
    void runsLaterInOrder() {
        QStringList ran;
        futureWrapper([&] { ran << "a"; });
        futureWrapper([&] { ran << "b"; });
        futureWrapper([&] { ran << "c"; });
        // Checked before the event loop turns, so a callback run directly by futureWrapper() would
        // show here.
        QVERIFY(ran.isEmpty());
        QTRY_COMPARE(ran, (QStringList{"a", "b", "c"}));
    }

    // "outer" is the sole entry when the size is taken, hence "1"; running the inner callback on
    // the spot would give "2". "second" was queued earlier than "inner" and so precedes it.
    void callbackQueuedDuringDrainRunsOnceOnALaterPass() {
        QStringList ran;
        futureWrapper([&] {
            ran << "outer";
            futureWrapper([&] { ran << "inner"; });
            // Not run inside the pass that queued it.
            ran << QString::number(ran.size());
        });
        futureWrapper([&] { ran << "second"; });
        QTRY_COMPARE(ran, (QStringList{"outer", "1", "second", "inner"}));
        // Two more turns give a wrongly repeated callback the chance to add a fifth entry.
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        QCOMPARE(ran.size(), 4);
    }

    void throwingCallbackIsLoggedAndTheQueueGoesOn_data() {
        QTest::addColumn<bool>("standardException");
        QTest::addColumn<QString>("error");
        QTest::newRow("std::exception") << true << QString("boom");
        QTest::newRow("anything else") << false << QString("unknown exception");
    }

    void throwingCallbackIsLoggedAndTheQueueGoesOn() {
        QFETCH(bool, standardException);
        QFETCH(QString, error);
        state_test::LogCapture log;
        QStringList ran;
        futureWrapper([&] { ran << "before"; });
        futureWrapper([standardException] {
            if (standardException) {
                throw std::runtime_error("boom");
            }
            // An int has no what(), so the log is expected to hold the fixed text "unknown
            // exception".
            throw 42;
        });
        futureWrapper([&] { ran << "after"; });
        QTRY_COMPARE(ran, (QStringList{"before", "after"}));

        QCOMPARE(log.records.size(), 1);
        const auto& record = log.records.first();
        QCOMPARE(record.loggerName, QString("futureWrapper"));
        QCOMPARE(record.level.value, pkg_core::ZMLogLevel::SEVERE.value);
        QCOMPARE(record.message, QString("futureWrapper callback threw"));
        QCOMPARE(record.error.value_or(QString()), error);
    }
};

SKARVEL_TEST_GUILESS_MAIN(TestFutureWrapper)
#include "test_future_wrapper.moc"
