/*
 * Exercises small widgets one slot at a time: a wrapper that blocks the pointer, text styled from
 * the theme, a border decoration, an empty widget, a spinner and scrolling by drag. Each slot
 * builds its widgets on the stack and shows them only where the check depends on exposure,
 * animation or real event delivery. Qt Test runs the slots in declaration order. That order
 * matters for the last one, which installs the scroll behaviour on the application object and does
 * not take it off again, so a slot placed after it would run with that behaviour active.
 */
#include "pkg_themes/scope/zm_theme_scope.h"
#include "pkg_widgets/widgets/zm_border_decoration.h"
#include "pkg_widgets/widgets/zm_circular_progress_indicator.h"
#include "pkg_widgets/widgets/zm_custom_scroll_behavior.h"
#include "pkg_widgets/widgets/zm_disabled.h"
#include "pkg_widgets/widgets/zm_nothing.h"
#include "pkg_widgets/widgets/zm_text.h"

#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QScroller>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include "skarvel_test_main.h"

using namespace pkg_widgets;

class TestZMBasicWidgets : public QObject {
    Q_OBJECT

private slots:
    // Qt Test pairs this with the slot of the same name without the _data suffix and runs that
    // slot once per row.
    void disabledIgnoresPointerInput_data();
    void disabledIgnoresPointerInput();
    void textMergesTheAmbientStyle();
    void borderDecoration();
    void nothingIsEmpty();
    void progressIndicatorSpinsWhileShown();
    void dragDevices();
    void mouseDragScrollsAList();
    void installedBehaviourSkipsTextEditors();
};

void TestZMBasicWidgets::disabledIgnoresPointerInput_data() {
    QTest::addColumn<bool>("disabled");
    QTest::addColumn<int>("clicks");
    QTest::newRow("enabled") << false << 1;
    QTest::newRow("disabled") << true << 0;
}

// The click enters at the top-level window and travels down by hit testing. With disabled set it
// must not arrive at the button, so the expected count falls from 1 to 0.
void TestZMBasicWidgets::disabledIgnoresPointerInput() {
    QFETCH(bool, disabled);
    QFETCH(int, clicks);
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* button = new QPushButton(QStringLiteral("Go"));
    auto* wrapper = new ZMDisabled(disabled, button);
    layout->addWidget(wrapper);
    QCOMPARE(wrapper->child(), button);
    QCOMPARE(wrapper->disabled(), disabled);
    window.show();
    // Without an exposed window there may be no native handle to click on, and the layout may not
    // have placed the button that the position is computed from.
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QSignalSpy clicked(button, &QPushButton::clicked);
    // Through the window, so that Qt finds the receiver under the pointer.
    const QPoint at = button->mapTo(&window, button->rect().center());
    QTest::mouseClick(window.windowHandle(), Qt::LeftButton, {}, at);
    QCOMPARE(clicked.count(), clicks);
}

// Gives the ambient style and the caption style different sizes and colours, so the result shows
// which side won. Size 12 beats the ambient 20 and the grey beats blue, while the bold weight can
// only have come from the ambient 700.
void TestZMBasicWidgets::textMergesTheAmbientStyle() {
    QWidget host;
    pkg_themes::ZMThemeData theme = pkg_themes::ZMThemeScope::of(nullptr);
    theme.textTheme.bodyMedium.fontWeight = 700;
    theme.textTheme.bodyMedium.fontSize = 20;
    theme.textTheme.bodyMedium.color = QColor(Qt::blue);
    // The override is in place before the text is built under the host, so the first merge already
    // sees it.
    pkg_themes::ZMThemeScope::setOverride(&host, theme);
    auto* text =
        new ZMText(QStringLiteral("Build 2026-09-29 - 05:46:52"), ZMText::captionStyle(), &host);
    // The caption's size and colour win; the rest comes from the ambient style.
    QCOMPARE(text->label()->text(), QStringLiteral("Build 2026-09-29 - 05:46:52"));
    QCOMPARE(text->label()->font().pixelSize(), 12);
    QCOMPARE(text->label()->font().weight(), QFont::Bold);
    QCOMPARE(text->label()->palette().color(QPalette::WindowText), QColor::fromRgba(0xFF9E9E9E));
    // Plain text keeps Qt from detecting markup, so a string that contains tags would be displayed
    // literally.
    QCOMPARE(text->label()->textFormat(), Qt::PlainText);
}

void TestZMBasicWidgets::borderDecoration() {
    const pkg_themes::ZMBoxDecoration box = ZMBorderDecoration::all();
    QCOMPARE(box.color, std::optional<QColor>(QColor(Qt::white)));
    QVERIFY(box.border.has_value());
    QVERIFY(box.border->isUniform());
    QCOMPARE(box.border->top.width, 1.0);
    // The alpha byte 0x73 is 115 in decimal, the same number the style sheet below writes as the
    // fourth rgba value.
    QCOMPARE(box.border->top.color.rgba(), 0x73000000u);
    QVERIFY(box.border->top.style == pkg_themes::ZMBorderStyle::solid);
    // No radius and a radius of zero both count as square corners; the style sheet has to spell
    // out 0px in either case.
    QVERIFY(!box.borderRadius.has_value() || *box.borderRadius == 0.0);
    QCOMPARE(ZMBorderDecoration::styleSheet(QStringLiteral("QFrame")),
             QStringLiteral("QFrame { background-color: #ffffff; border: 1px solid "
                            "rgba(0, 0, 0, 115); border-radius: 0px; }"));
}

void TestZMBasicWidgets::nothingIsEmpty() {
    ZMNothing nothing;
    // A plain widget's size hint is invalid, -1 by -1. Taking the larger value per dimension lifts
    // that to the minimum size, so an invalid hint passes just like a hint of zero.
    QCOMPARE(nothing.sizeHint().expandedTo(nothing.minimumSize()), QSize(0, 0));
    QCOMPARE(nothing.maximumSize(), QSize(0, 0));
}

// The animation is tied to visibility: stopped after construction, running once shown, stopped
// again when hidden, so an unseen spinner costs no timer ticks.
void TestZMBasicWidgets::progressIndicatorSpinsWhileShown() {
    ZMCircularProgressIndicator spinner;
    QCOMPARE(spinner.size(), QSize(24, 24));
    QCOMPARE(spinner.animation().state(), QAbstractAnimation::Stopped);
    spinner.show();
    QCOMPARE(spinner.animation().state(), QAbstractAnimation::Running);
    // Qt treats a loop count of -1 as endless.
    QCOMPARE(spinner.animation().loopCount(), -1);
    QImage image(24, 24, QImage::Format_ARGB32);
    // The image starts transparent because a new QImage holds uninitialised pixels, which could
    // match the colour by accident.
    image.fill(Qt::transparent);
    spinner.render(&image);
    bool green = false;
    for (int y = 0; y < 24 && !green; ++y) {
        for (int x = 0; x < 24 && !green; ++x) {
            // Exact equality with full alpha ignores the blended pixels on antialiased edges, so
            // at least one pixel must be fully covered by the arc.
            green = image.pixel(x, y) == 0xFF4CAF50;
        }
    }
    QVERIFY(green);
    spinner.hide();
    QCOMPARE(spinner.animation().state(), QAbstractAnimation::Stopped);
}

void TestZMBasicWidgets::dragDevices() {
    // List comparison includes the order, so reordering the devices fails here too.
    QCOMPARE(ZMCustomScrollBehavior::dragDevices(),
             (QList<QInputDevice::DeviceType>{QInputDevice::DeviceType::TouchScreen,
                                              QInputDevice::DeviceType::Mouse,
                                              QInputDevice::DeviceType::TouchPad}));
}

void TestZMBasicWidgets::mouseDragScrollsAList() {
    QListWidget list;
    // 200 rows are far more than a 200 pixel high list can show, which gives the scroll bar a
    // range to move in.
    for (int i = 0; i < 200; ++i) {
        list.addItem(QStringLiteral("Application %1").arg(i));
    }
    list.resize(200, 200);
    ZMCustomScrollBehavior::apply(&list);
    list.show();
    QVERIFY(QTest::qWaitForWindowExposed(&list));
    // The scroller is looked up on the viewport, since that is the widget which receives the mouse
    // events, not on the list around it.
    QVERIFY(QScroller::hasScroller(list.viewport()));
    QCOMPARE(list.verticalScrollBar()->value(), 0);

    // Drag upwards with the left button held, in quick steps: a press that does not move
    // within a quarter second is handed to the list as a click instead. The scroller moves
    // the content on its own frame ticks, so wait for that while the button is still down.
    QWidget* viewport = list.viewport();
    // Eight steps of 20 take y from 180 to 20, so the whole drag stays inside the viewport.
    QPoint at(100, 180);
    QTest::mousePress(viewport, Qt::LeftButton, {}, at);
    for (int step = 0; step < 8; ++step) {
        at.ry() -= 20;
        QTest::mouseMove(viewport, at, 2);
    }
    // Runs the event loop until the condition holds or the timeout passes; a plain check would
    // look before the first frame tick.
    QTRY_VERIFY(list.verticalScrollBar()->value() > 0);
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, at);
}

void TestZMBasicWidgets::installedBehaviourSkipsTextEditors() {
    // Installed before either widget is shown, because neither gets an explicit apply call. Both
    // are scroll areas, so the editor has to be left out deliberately: dragging in it selects
    // text.
    ZMCustomScrollBehavior::install(qApp);
    QListWidget list;
    QPlainTextEdit editor;
    list.show();
    editor.show();
    QVERIFY(QScroller::hasScroller(list.viewport()));
    QVERIFY(!QScroller::hasScroller(editor.viewport()));
}

SKARVEL_TEST_MAIN(TestZMBasicWidgets)
#include "test_zm_basic_widgets.moc"
