/*
 * Tests a tooltip wrapper that asks a callback for its message and has a tip only when that
 * message is not empty. Rendering turns the message into a cursor and a style sheet, and removes
 * the cursor again once the message is gone. Entering with the pointer starts a wait timer and
 * leaving stops it; the tests send those events directly, so neither a real pointer nor a visible
 * window is involved.
 */
#include "pkg_widgets/widgets/zm_tooltip.h"

#include <QLabel>
#include <QTest>
#include "skarvel_test_main.h"

using namespace pkg_widgets;

class TestZMTooltip : public QObject {
    Q_OBJECT

private slots:
    void message_data();
    void message();
    void messageIsAskedOnEveryRender();
    void tipWaitsAfterTheEnter();
};

void TestZMTooltip::message_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("tooltip");
    // A null string and an empty literal differ in isNull() but not in isEmpty(), and both mean no
    // tip. A single blank already counts as a message.
    QTest::newRow("empty") << QString() << false;
    QTest::newRow("empty literal") << QStringLiteral("") << false;
    QTest::newRow("blank is a message") << QStringLiteral(" ") << true;
    QTest::newRow("text") << QStringLiteral("About Skarvel") << true;
}

void TestZMTooltip::message() {
    QFETCH(QString, text);
    QFETCH(bool, tooltip);
    auto* child = new QLabel(QStringLiteral("child"));
    // The callback holds its own copy of the text, which never changes here; the other tests
    // capture by reference in order to change it.
    ZMTooltip tip([text] { return text; }, child);
    QCOMPARE(tip.child(), child);
    QCOMPARE(tip.hasTooltip(), tooltip);
    QCOMPARE(tip.currentMessage(), text);
    QCOMPARE(tip.testAttribute(Qt::WA_SetCursor), tooltip);
    if (tooltip) {
        QCOMPARE(tip.cursor().shape(), Qt::WhatsThisCursor);
        QVERIFY(tip.styleSheet().contains(QStringLiteral("padding: 8px 12px")));
        QVERIFY(tip.styleSheet().contains(QStringLiteral("border-radius: 5px")));
    } else {
        QVERIFY(tip.styleSheet().isEmpty());
    }
    // Never an accessible tooltip text: the tip stays out of the accessibility tree.
    QVERIFY(tip.toolTip().isEmpty());
    QVERIFY(child->toolTip().isEmpty());
}

void TestZMTooltip::messageIsAskedOnEveryRender() {
    QString text = QStringLiteral("Feedback");
    int asked = 0;
    QWidget page;
    // The page is the parent and deletes the tip. It is declared after the text and the counter
    // that the callback refers to, so the tip is gone before they are.
    auto& tip = *new ZMTooltip(
        [&] {
            ++asked;
            return text;
        },
        new QLabel, &page);
    // Construction asks exactly once, and the explicit render below adds exactly one more call.
    QCOMPARE(asked, 1);
    QCOMPARE(tip.cursor().shape(), Qt::WhatsThisCursor);

    text.clear();
    tip.render();
    QCOMPARE(asked, 2);
    QVERIFY(!tip.hasTooltip());
    QVERIFY(!tip.testAttribute(Qt::WA_SetCursor));
    // With its own cursor unset the tip reports the one inherited from the page.
    QCOMPARE(tip.cursor().shape(), page.cursor().shape());
}

void TestZMTooltip::tipWaitsAfterTheEnter() {
    QString text = QStringLiteral("Download");
    ZMTooltip tip([&] { return text; }, new QLabel);
    QEnterEvent enter(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
    QCoreApplication::sendEvent(&tip, &enter);
    QVERIFY(tip.waitTimer().isActive());
    // The tip waits half a second, so a pointer that merely passes over does not bring it up.
    QCOMPARE(tip.waitTimer().interval(), 500);
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(&tip, &leave);
    QVERIFY(!tip.waitTimer().isActive());

    text.clear();
    tip.render();
    // The same enter event now starts nothing, because the last render found no message.
    QCoreApplication::sendEvent(&tip, &enter);
    QVERIFY(!tip.waitTimer().isActive());
}

SKARVEL_TEST_MAIN(TestZMTooltip)
#include "test_zm_tooltip.moc"
