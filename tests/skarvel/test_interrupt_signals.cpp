#include <QSignalSpy>
#include <QtTest>

#include <csignal>

#include "application/interrupt_signals.h"
#include "skarvel_test_main.h"

using skarvel::InterruptSignals;

namespace {
volatile std::sig_atomic_t gEarlierHandlerRan = 0;
extern "C" void earlierHandler(int) {
    gEarlierHandlerRan = 1;
}
}  // namespace

class TestInterruptSignals : public QObject {
    Q_OBJECT

private slots:
    // The signal arrives on the event loop, not in the handler, and the process goes on.
    void signalReachesTheEventLoop_data() {
        QTest::addColumn<int>("signal");
        QTest::newRow("Ctrl+C") << SIGINT;
        QTest::newRow("SIGTERM") << SIGTERM;
    }
    void signalReachesTheEventLoop() {
#if !defined(Q_OS_UNIX)
        QSKIP("POSIX signals only");
#endif
        QFETCH(int, signal);
        InterruptSignals interrupt;
        QVERIFY(interrupt.isActive());
        QVERIFY(!interrupt.wasInterrupted());
        QSignalSpy spy(&interrupt, &InterruptSignals::interrupted);
        QCOMPARE(std::raise(signal), 0);
        // Written by the handler, read only once the event loop runs.
        QCOMPARE(spy.size(), 0);
        QVERIFY(spy.wait(10000));
        QCOMPARE(spy.at(0).at(0).toInt(), signal);
        QVERIFY(interrupt.wasInterrupted());
        QCOMPARE(interrupt.signalNumber(), signal);
    }

    // Two signals before the loop runs are both reported; the first one is the one kept.
    void severalSignals() {
#if !defined(Q_OS_UNIX)
        QSKIP("POSIX signals only");
#endif
        InterruptSignals interrupt;
        QSignalSpy spy(&interrupt, &InterruptSignals::interrupted);
        std::raise(SIGTERM);
        std::raise(SIGINT);
        QTRY_COMPARE_WITH_TIMEOUT(spy.size(), 2, 10000);
        QCOMPARE(spy.at(0).at(0).toInt(), SIGTERM);
        QCOMPARE(spy.at(1).at(0).toInt(), SIGINT);
        QCOMPARE(interrupt.signalNumber(), SIGTERM);
    }

    // While one lives, a second stays inactive; when the first goes, the handlers that were
    // there before are back.
    void previousHandlersComeBack() {
#if !defined(Q_OS_UNIX)
        QSKIP("POSIX signals only");
#endif
        struct sigaction earlier {};
        earlier.sa_handler = &earlierHandler;
        sigemptyset(&earlier.sa_mask);
        struct sigaction before {};
        QCOMPARE(::sigaction(SIGINT, &earlier, &before), 0);
        {
            InterruptSignals first;
            QVERIFY(first.isActive());
            InterruptSignals second;
            QVERIFY(!second.isActive());
            struct sigaction current {};
            ::sigaction(SIGINT, nullptr, &current);
            QVERIFY(current.sa_handler != &earlierHandler);
        }
        gEarlierHandlerRan = 0;
        std::raise(SIGINT);
        QCOMPARE(int(gEarlierHandlerRan), 1);
        ::sigaction(SIGINT, &before, nullptr);

        // And another may take them again.
        InterruptSignals again;
        QVERIFY(again.isActive());
    }
};

SKARVEL_TEST_GUILESS_MAIN(TestInterruptSignals)
#include "test_interrupt_signals.moc"
