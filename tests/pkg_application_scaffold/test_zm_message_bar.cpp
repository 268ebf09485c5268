/*
 * Checks where a message bar sits in its window and what makes it go: its duration, its action or
 * a newer bar. A bar may be deleted only once events run, after the call that ends it, so the
 * tests hold it in a QPointer, which turns null on deletion, and wait for that with QTRY_VERIFY.
 */
#include <QLabel>
#include <QPushButton>
#include <QtTest>

#include "pkg_application_scaffold/widgets/zm_message_bar.h"
#include "skarvel_test_main.h"

using pkg_application_scaffold::ZMMessageBar;

class TestZMMessageBar : public QObject {
    Q_OBJECT

private slots:
    void showsAtTheBottomAndGoesAfterItsDuration() {
        QWidget window;
        window.resize(500, 400);
        auto* child = new QWidget(&window);
        window.show();
        // Shown through a child, yet found below through the window.
        QPointer<ZMMessageBar> bar =
            ZMMessageBar::show(child, QStringLiteral("Could not start x"), 50);
        QVERIFY(bar != nullptr);
        QCOMPARE(ZMMessageBar::current(&window), bar.data());
        QCOMPARE(bar->text(), QStringLiteral("Could not start x"));
        QVERIFY(bar->isVisible());
        QVERIFY(bar->geometry().bottom() < window.height());
        // With the check above, the bottom edge must lie between 201 and 399.
        QVERIFY(bar->geometry().bottom() > window.height() / 2);
        QVERIFY(bar->actionButton() == nullptr);
        QCOMPARE(bar->durationTimer().interval(), 50);
        QTRY_VERIFY(bar.isNull());
        QVERIFY(ZMMessageBar::current(&window) == nullptr);
    }

    void aNewMessageReplacesTheOld() {
        QWidget window;
        window.resize(500, 400);
        QPointer<ZMMessageBar> first = ZMMessageBar::show(&window, QStringLiteral("one"));
        ZMMessageBar* second = ZMMessageBar::show(&window, QStringLiteral("two"));
        // The new bar is current at once, while the old one may still await deletion.
        QCOMPARE(ZMMessageBar::current(&window), second);
        QTRY_VERIFY(first.isNull());
    }

    void actionRunsAndClosesTheBar() {
        QWidget window;
        window.resize(500, 400);
        int retries = 0;
        // The 15 seconds outlast the default 5 second wait of QTRY_VERIFY, so a bar that is gone
        // in time was closed by the click and not by its timer.
        QPointer<ZMMessageBar> bar =
            ZMMessageBar::show(&window, QStringLiteral("Message not sent"), 15000,
                               {QStringLiteral("Retry"), [&retries] { ++retries; }});
        QCOMPARE(bar->actionButton()->text(), QStringLiteral("Retry"));
        bar->actionButton()->click();
        // The action must have run, exactly once, before click returns.
        QCOMPARE(retries, 1);
        QTRY_VERIFY(bar.isNull());
    }

    void followsTheHostsSize() {
        QWidget window;
        window.resize(500, 400);
        window.show();
        // Longer than any wait below, so the bar is still there to be judged.
        QPointer<ZMMessageBar> bar = ZMMessageBar::show(&window, QStringLiteral("text"), 60000);
        QVERIFY(bar->geometry().bottom() < 400);
        window.resize(300, 600);
        // The bar moves down to the new bottom edge, below where the old one was.
        QTRY_VERIFY(bar->geometry().bottom() >= 400);
        QVERIFY(bar->geometry().bottom() < 600);
        // The window also became narrower, from 500 to 300, so the bar has to shrink or move to
        // stay inside.
        QVERIFY(bar->geometry().right() < 300);
    }
};

SKARVEL_TEST_MAIN(TestZMMessageBar)
#include "test_zm_message_bar.moc"
