#include <QtTest>

#include "pkg_feedback/enums/feedback_mode.h"
#include "pkg_feedback/utils/controls_column_rules.h"

using namespace pkg_feedback;

Q_DECLARE_METATYPE(pkg_feedback::ControlsColumnControl)

class TestControlsColumnRules : public QObject {
    Q_OBJECT

private slots:
    void enabledByMode_data();
    void enabledByMode();
    void modeText();
};

void TestControlsColumnRules::enabledByMode_data() {
    QTest::addColumn<ControlsColumnControl>("control");
    QTest::addColumn<QString>("key");
    QTest::addColumn<bool>("inDraw");
    QTest::addColumn<bool>("inNavigate");

    using C = ControlsColumnControl;
    QTest::newRow("close") << C::close << "close_controls_column" << true << true;
    QTest::newRow("navigate") << C::navigate << "navigate_button" << true << false;
    QTest::newRow("draw") << C::draw << "draw_button" << false << true;
    QTest::newRow("undo") << C::undo << "undo_button" << true << false;
    QTest::newRow("clear") << C::clear << "clear_button" << true << false;
    QTest::newRow("colour") << C::color << QString() << true << false;
    QTest::newRow("redact") << C::redact << "redact_button" << true << false;
}

void TestControlsColumnRules::enabledByMode() {
    QFETCH(ControlsColumnControl, control);
    QFETCH(QString, key);
    QFETCH(bool, inDraw);
    QFETCH(bool, inNavigate);

    QCOMPARE(isControlEnabled(control, FeedbackMode::draw), inDraw);
    QCOMPARE(isControlEnabled(control, FeedbackMode::navigate), inNavigate);
    QCOMPARE(controlKey(control), key);
}

void TestControlsColumnRules::modeText() {
    QCOMPARE(toString(FeedbackMode::draw), QStringLiteral("FeedbackMode.draw"));
    QCOMPARE(toString(FeedbackMode::navigate), QStringLiteral("FeedbackMode.navigate"));
}

QTEST_GUILESS_MAIN(TestControlsColumnRules)
#include "test_controls_column_rules.moc"
