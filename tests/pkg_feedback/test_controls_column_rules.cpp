/*
 * Checks the rules that decide which controls are enabled in each feedback mode and how the column
 * of controls is packed when height runs short. someColumn() supplies a fixed list of pieces with
 * label lengths computed from the font size, so the expected heights are plain arithmetic. The
 * height tests pin down one packing first; the fitting and arranging tests then use
 * controlsColumnHeight() to set limits exactly at, or one pixel below, a packing's height.
 */
#include <QtTest>

#include "pkg_feedback/enums/feedback_mode.h"
#include "pkg_feedback/utils/controls_column_rules.h"
#include "skarvel_test_main.h"

using namespace pkg_feedback;

// Test data columns are stored as QVariant, so the enum needs a metatype before addColumn() and
// QFETCH can carry it.
Q_DECLARE_METATYPE(pkg_feedback::ControlsColumnControl)

class TestControlsColumnRules : public QObject {
    Q_OBJECT

private slots:
    void enabledByMode_data();
    void enabledByMode();
    void modeText();
    void packingsGetTighterOnly();
    void columnHeight();
    void fitTakesTheRoomiestThatFits_data();
    void fitTakesTheRoomiestThatFits();
    void oneColumnWhileOneFits();
    void flowsIntoMoreColumnsOnlyWhenNoneFits();
};

namespace {

// A column like the program's: close, divider, navigate, divider, draw, undo, clear, four
// colours and redact; labels 5 px long per pixel of font size (navigate) and 4 px (draw).
ControlsColumnContent someColumn(int navigatePerPixel = 5, int drawPerPixel = 4) {
    using I = ControlsColumnItem;
    ControlsColumnContent content;
    // Twelve pieces, eight of them icons. The heights and the per-column counts expected further
    // down depend on this number and this order.
    content.items = {I::icon, I::divider, I::navigateLabel, I::divider, I::drawLabel, I::icon,
                     I::icon, I::icon,    I::icon,          I::icon,    I::icon,      I::icon};
    // The length is a function of the font size because the packings differ in label size: at 14
    // px the defaults give 70 for navigate and 56 for draw.
    content.navigateLabelLength = [navigatePerPixel](int px) { return navigatePerPixel * px; };
    content.drawLabelLength = [drawPerPixel](int px) { return drawPerPixel * px; };
    return content;
}

}  // namespace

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
    // The colours share one enum value, so there is no single key for them and the expected key is
    // empty. The other controls have a fixed one.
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

// The first packing is the standard column; each further one is no roomier anywhere, and the
// tightest still has room for the 24 px icons and a readable label.
void TestControlsColumnRules::packingsGetTighterOnly() {
    const auto& packings = controlsColumnPackings();
    QVERIFY(packings.size() >= 2);
    // The parentheses around the braces keep their commas from splitting the macro's arguments.
    QCOMPARE(packings.front(), (ControlsColumnMetrics{48, 14, 8, 64, 20}));
    for (std::size_t i = 1; i < packings.size(); ++i) {
        const ControlsColumnMetrics& a = packings[i - 1];
        const ControlsColumnMetrics& b = packings[i];
        // Together with the comparisons below, this means at least one measure shrinks at each
        // step. A repeated packing would pass them but could never be chosen by the fit.
        QVERIFY(!(a == b));
        QVERIFY(b.iconButtonHeight <= a.iconButtonHeight);
        QVERIFY(b.labelPixelSize <= a.labelPixelSize);
        QVERIFY(b.labelPadding <= a.labelPadding);
        QVERIFY(b.navigateMinLength <= a.navigateMinLength);
        QVERIFY(b.drawMinLength <= a.drawMinLength);
    }
    QVERIFY(packings.back().iconButtonHeight >= 24);
    QVERIFY(packings.back().labelPixelSize >= 11);
}

void TestControlsColumnRules::columnHeight() {
    // 8 x 48 + 2 + max(64, 70 + 16) + max(20, 56 + 16).
    QCOMPARE(controlsColumnHeight(controlsColumnPackings().front(), someColumn()),
             384 + 2 + 86 + 72);
    // A short navigate label keeps the navigate button's least length.
    QCOMPARE(controlsColumnHeight(controlsColumnPackings().front(), someColumn(2, 1)),
             384 + 2 + 64 + 30);
    // The padding counts on both sides: 10 + 2 x 8 = 26 is above the least length of 20, while 2 +
    // 16 = 18 is raised to 20.
    QCOMPARE(modeButtonLength(10, 8, 20), 26);
    QCOMPARE(modeButtonLength(2, 8, 20), 20);
}

void TestControlsColumnRules::fitTakesTheRoomiestThatFits_data() {
    QTest::addColumn<double>("maxHeight");
    QTest::addColumn<int>("packing");  // index into controlsColumnPackings(); -1: the last
    const auto& packings = controlsColumnPackings();
    // 384 + 2 + 86 + 72 = 544, so the limits of the next two rows are 544 and 543.
    const int roomy = controlsColumnHeight(packings.front(), someColumn());
    QTest::newRow("plenty of room") << 1000.0 << 0;
    QTest::newRow("exactly the standard column") << double(roomy) << 0;
    QTest::newRow("one short") << double(roomy - 1) << 1;
    // Index 2 is the third packing, so this row needs a table of at least three, and the second
    // packing must be higher than this one or it would be chosen instead.
    const int second = controlsColumnHeight(packings[2], someColumn());
    QTest::newRow("exactly the third") << double(second) << 2;
    QTest::newRow("too low for any") << 100.0 << -1;
    QTest::newRow("nothing") << 0.0 << -1;
}

void TestControlsColumnRules::fitTakesTheRoomiestThatFits() {
    QFETCH(double, maxHeight);
    QFETCH(int, packing);
    const auto& packings = controlsColumnPackings();
    const ControlsColumnMetrics expected =
        packing < 0 ? packings.back() : packings[static_cast<std::size_t>(packing)];
    const ControlsColumnMetrics fitted = fitControlsColumn(maxHeight, someColumn());
    QCOMPARE(fitted, expected);
    // For -1 the tightest packing comes back even though it does not fit, so the height can be
    // checked only for the other rows.
    if (packing >= 0) {
        QVERIFY(controlsColumnHeight(fitted, someColumn()) <= maxHeight);
    }
}

void TestControlsColumnRules::oneColumnWhileOneFits() {
    const ControlsColumnContent content = someColumn();
    for (const ControlsColumnMetrics& packing : controlsColumnPackings()) {
        const int height = controlsColumnHeight(packing, content);
        const ControlsColumnArrangement arrangement = arrangeControlsColumn(height, content);
        QCOMPARE(arrangement.itemsPerColumn, std::vector<int>{12});
        // Only the height is checked, not which packing was picked: two packings may differ in a
        // measure and still give the same height.
        QVERIFY(controlsColumnHeight(arrangement.packing, content) <= height);
    }
}

// Lower than the tightest single column: the pieces keep their order and flow into further
// columns in the tightest packing, none higher than allowed.
void TestControlsColumnRules::flowsIntoMoreColumnsOnlyWhenNoneFits() {
    const ControlsColumnContent content = someColumn();
    const ControlsColumnMetrics tightest = controlsColumnPackings().back();
    const int single = controlsColumnHeight(tightest, content);
    // The tightest single column is 85 + 120 + 96 = 301 high, so the first limit is 300. At 126
    // the first column ends at 85 because the draw button's 48 would bring it to 133.
    for (const int maxHeight : {single - 1, 200, 126, 100, 60}) {
        const ControlsColumnArrangement arrangement = arrangeControlsColumn(maxHeight, content);
        QCOMPARE(arrangement.packing, tightest);
        QVERIFY(arrangement.itemsPerColumn.size() >= 2);
        // Runs on across the columns instead of restarting, so the counts are applied to the
        // pieces in their original order. Its final value shows that no piece was dropped or
        // counted twice.
        std::size_t next = 0;
        for (const int count : arrangement.itemsPerColumn) {
            QVERIFY(count >= 1);
            int height = 0;
            for (int i = 0; i < count; ++i) {
                height += controlsColumnItemLength(tightest, content, content.items[next++]);
            }
            // A column over the limit is accepted only when it holds a single piece, because a
            // piece cannot be split.
            QVERIFY2(height <= maxHeight || count == 1,
                     qPrintable(QStringLiteral("%1 in %2").arg(height).arg(maxHeight)));
        }
        QCOMPARE(next, content.items.size());
    }
    // Icons 24, navigate 55 + 2 x 2, draw 44 + 2 x 2: close, divider, navigate and divider
    // (85); draw, undo, clear and a colour (120); three colours and redact (96).
    QCOMPARE(arrangeControlsColumn(126, content).itemsPerColumn, (std::vector<int>{4, 4, 4}));
    // A piece higher than allowed stands alone.
    QCOMPARE(arrangeControlsColumn(10, content).itemsPerColumn.size(), std::size_t(12));
}

// Label lengths come in as functions, so no font or widget is touched and a main without a GUI is
// enough.
SKARVEL_TEST_GUILESS_MAIN(TestControlsColumnRules)
#include "test_controls_column_rules.moc"
