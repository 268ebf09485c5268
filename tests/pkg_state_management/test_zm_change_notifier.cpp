/*
 * Checks how a ZMChangeNotifier treats its listeners, which are plain connections to its changed
 * signal. Calls of notifyListeners() reach them until dispose() drops them and switches notifying
 * off for good. A connection made afterwards is still counted as a listener but hears nothing.
 */
#include "pkg_state_management/models/zm_change_notifier.h"

#include <QObject>
#include <QSignalSpy>
#include <QTest>
#include "skarvel_test_main.h"

using pkg_state_management::ZMChangeNotifier;

class TestZMChangeNotifier : public QObject {
    Q_OBJECT

private slots:
    void notifiesEachListenerOncePerCall() {
        ZMChangeNotifier notifier;
        QObject context;
        int first = 0;
        int second = 0;
        connect(&notifier, &ZMChangeNotifier::changed, &context, [&] { ++first; });
        connect(&notifier, &ZMChangeNotifier::changed, &context, [&] { ++second; });
        notifier.notifyListeners();
        notifier.notifyListeners();
        QCOMPARE(first, 2);
        QCOMPARE(second, 2);
    }

    void hasListenersFollowsConnections() {
        ZMChangeNotifier notifier;
        QVERIFY(!notifier.hasListeners());
        {
            // Destroying the context object cuts the connection, so leaving this block is what
            // removes the listener.
            QObject context;
            connect(&notifier, &ZMChangeNotifier::changed, &context, [] {});
            QVERIFY(notifier.hasListeners());
        }
        QVERIFY(!notifier.hasListeners());
    }

    void disposeDropsListenersAndSilencesLaterNotifications() {
        ZMChangeNotifier notifier;
        QSignalSpy before(&notifier, &ZMChangeNotifier::changed);
        notifier.dispose();
        QVERIFY(notifier.isDisposed());
        QVERIFY(!notifier.hasListeners());

        // The first spy was cut off by dispose(). This one is connected, so its zero count proves
        // that notifyListeners() itself has gone silent.
        QSignalSpy after(&notifier, &ZMChangeNotifier::changed);
        notifier.notifyListeners();
        QCOMPARE(before.count(), 0);
        QCOMPARE(after.count(), 0);
    }

    void secondDisposeChangesNothing() {
        ZMChangeNotifier notifier;
        notifier.dispose();
        QObject context;
        int calls = 0;
        // Connected between the two dispose() calls, to tell whether the second one disconnects
        // again.
        connect(&notifier, &ZMChangeNotifier::changed, &context, [&] { ++calls; });
        notifier.dispose();
        // The second call does not drop listeners again; notifying stays off.
        QVERIFY(notifier.hasListeners());
        notifier.notifyListeners();
        QCOMPARE(calls, 0);
    }
};

SKARVEL_TEST_GUILESS_MAIN(TestZMChangeNotifier)
#include "test_zm_change_notifier.moc"
