/*
 * Tests the feedback sheet at three levels: the text entry alone, the bottom sheet around it, and
 * the controller that holds the sheet's size as a share of the screen height. The entry tests
 * submit through a recording callback. The sheet tests drive size and progress by hand, through a
 * controller and an observable value shared with the sheet, and read back the panel's geometry,
 * the mask and the back button handling. The last test runs the controller with no sheet at all.
 */
#include <QtTest>

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

#include "pkg_feedback/common/back_button_interceptor.h"
#include "pkg_feedback/interfaces/feedback_localizations.h"
#include "pkg_feedback/models/draggable_sheet_controller.h"
#include "pkg_feedback/models/observable_double.h"
#include "pkg_feedback/widgets/feedback_bottom_sheet.h"
#include "pkg_feedback/widgets/feedback_sheet_drag_handle.h"
#include "pkg_feedback/widgets/string_feedback.h"
#include "skarvel_test_main.h"

using namespace pkg_feedback;

namespace {

// Both lists grow by one entry per submission, so the same index in each belongs to the same call.
struct Submitted {
    QStringList texts;
    QList<QVariantMap> extras;
};

// The callback holds a reference to the record, so the record must outlive the widget that keeps
// the callback. The tests declare it before the widget for that reason.
OnSubmit recorder(Submitted& into) {
    return [&into](const QString& text, const QVariantMap& extras) {
        into.texts << text;
        into.extras << extras;
        return QFuture<void>();
    };
}

}  // namespace

class TestFeedbackSheet : public QObject {
    Q_OBJECT

private slots:
    void cleanup();
    void stringFeedbackShape_data();
    void stringFeedbackShape();
    void submitPassesTheTextAsTyped_data();
    void submitPassesTheTextAsTyped();
    void fieldStaysTwoLinesHigh();
    void collapsedSheetIsAQuarterOfTheScreen_data();
    void collapsedSheetIsAQuarterOfTheScreen();
    void backButtonCollapsesAnExpandedSheet();
    void snapsToTheNearerEnd_data();
    void snapsToTheNearerEnd();
};

// Runs after each test and each data row, so a sheet that leaves its back button handler behind
// fails here instead of disturbing the next one.
void TestFeedbackSheet::cleanup() {
    QVERIFY(!BackButtonInterceptor::isMounted());
}

void TestFeedbackSheet::stringFeedbackShape_data() {
    QTest::addColumn<bool>("draggable");
    QTest::addColumn<int>("topPadding");
    // The 20 equals the height of the drag handle checked in the test, so the list starts right
    // below the handle. Without a handle the padding is 16.
    QTest::newRow("in the draggable sheet") << true << 20;
    QTest::newRow("alone") << false << 16;
}

void TestFeedbackSheet::stringFeedbackShape() {
    QFETCH(bool, draggable);
    QFETCH(int, topPadding);
    Submitted submitted;
    StringFeedback entry(recorder(submitted), draggable);
    entry.resize(600, 200);
    entry.show();
    QCOMPARE(entry.dragHandle() != nullptr, draggable);
    QCOMPARE(entry.listTopPadding(), topPadding);
    if (draggable) {
        // The handle lets drags through to the sheet and sits at the top edge.
        QVERIFY(entry.dragHandle()->testAttribute(Qt::WA_TransparentForMouseEvents));
        QCOMPARE(entry.dragHandle()->geometry(), QRect(0, 0, 600, 20));
    }
    const FeedbackLocalizations& texts = FeedbackLocalizations::forSystemLocale();
    QCOMPARE(entry.prompt()->text(), texts.feedbackDescriptionText());
    QCOMPARE(entry.submitButton()->text(), texts.submitButtonText());
    QCOMPARE(entry.field()->objectName(), QStringLiteral("text_input_field"));
    QCOMPARE(entry.submitButton()->objectName(), QStringLiteral("submit_feedback_button"));
}

void TestFeedbackSheet::submitPassesTheTextAsTyped_data() {
    QTest::addColumn<QString>("text");
    QTest::newRow("empty") << QString();
    QTest::newRow("spaces and lines") << QStringLiteral("  two\nlines  ");
}

void TestFeedbackSheet::submitPassesTheTextAsTyped() {
    QFETCH(QString, text);
    Submitted submitted;
    StringFeedback entry(recorder(submitted), true);
    entry.show();
    entry.field()->setPlainText(text);
    QTest::mouseClick(entry.submitButton(), Qt::LeftButton);
    // Comparing the whole list also proves that one click submits exactly once, and that an empty
    // text is still submitted.
    QCOMPARE(submitted.texts, QStringList{text});
    QVERIFY(submitted.extras.first().isEmpty());
}

void TestFeedbackSheet::fieldStaysTwoLinesHigh() {
    Submitted submitted;
    StringFeedback entry(recorder(submitted), true);
    entry.resize(400, 300);
    entry.show();
    const int height = entry.field()->height();
    const int line = entry.field()->fontMetrics().lineSpacing();
    // Room for two lines, but less than three lines and 12 pixels: with a line spacing of 15 the
    // height may be 30 to 56.
    QVERIFY(height >= 2 * line && height < 3 * line + 12);
    // Five lines are more than the field is meant to show; its height must not follow the content.
    entry.field()->setPlainText(QStringLiteral("1\n2\n3\n4\n5"));
    QCOMPARE(entry.field()->height(), height);
}

void TestFeedbackSheet::collapsedSheetIsAQuarterOfTheScreen_data() {
    QTest::addColumn<double>("top");
    QTest::newRow("no padding") << 0.0;
    QTest::newRow("top padding 28") << 28.0;
}

void TestFeedbackSheet::collapsedSheetIsAQuarterOfTheScreen() {
    QFETCH(double, top);
    ObservableDouble progress(0.0);
    DraggableSheetController controller;
    Submitted submitted;
    QWidget host;
    host.resize(1000, 800);
    auto* sheet = new FeedbackBottomSheet(recorder(submitted), &progress, &controller, &host);
    sheet->setGeometry(0, 0, 1000, 800);
    sheet->setMedia(FeedbackMediaData{QSizeF(1000, 800), top, 0.0});
    host.show();
    // A quarter of 800 is 200, whatever the top padding. The panel then starts at 600, and its
    // bottom is 799 because QRect counts the last row inside.
    QCOMPARE(sheet->panel()->height(), 200);
    QCOMPARE(sheet->panel()->geometry().bottom(), 799);
    // Only the panel takes the pointer while collapsed.
    QCOMPARE(sheet->mask().boundingRect(), sheet->panel()->geometry());

    // Size and progress are separate values, so the test moves both to reach the fully expanded
    // state.
    controller.jumpTo(1.0);
    progress.setValue(1.0);
    // Expanded, the panel gives up the top padding: 800 with a padding of 28 leaves 772.
    QCOMPARE(sheet->panel()->height(), qRound(800 - top));
    QCOMPARE(sheet->cornerRadius(), 0.0);
    // Expanded, the strip over the top padding joins the solid part.
    QCOMPARE(sheet->mask().boundingRect(), QRect(0, 0, 1000, 800));
    // Deleting the sheet also takes it out of its parent, so host does not delete it a second
    // time.
    delete sheet;
}

void TestFeedbackSheet::backButtonCollapsesAnExpandedSheet() {
    ObservableDouble progress(0.0);
    DraggableSheetController controller;
    Submitted submitted;
    {
        // The inner block ends the sheet's life while progress and controller still exist, so the
        // checks after it see what the sheet leaves behind.
        FeedbackBottomSheet sheet(recorder(submitted), &progress, &controller);
        sheet.resize(1000, 800);
        sheet.setMedia(FeedbackMediaData{QSizeF(1000, 800), 0.0, 0.0});
        QCOMPARE(BackButtonInterceptor::handlerCounts(),
                 (std::vector<std::pair<double, int>>{{0.0, 1}}));

        // False means that the press was not used: a collapsed sheet leaves it to others.
        QVERIFY(!BackButtonInterceptor::didPopRoute());
        controller.jumpTo(0.8);
        progress.setValue(0.5);
        QVERIFY(BackButtonInterceptor::didPopRoute());
        // Both values are compared without waiting, so the collapse must be complete when
        // didPopRoute returns. The next press then finds a collapsed sheet and is not used.
        QCOMPARE(progress.value(), 0.0);
        QCOMPARE(controller.size(), 0.25);
        QVERIFY(!BackButtonInterceptor::didPopRoute());
    }
    // Gone with the sheet; a reset now reaches no sheet.
    QVERIFY(!BackButtonInterceptor::isMounted());
    QVERIFY(!controller.reset());
}

void TestFeedbackSheet::snapsToTheNearerEnd_data() {
    QTest::addColumn<double>("released");
    QTest::addColumn<double>("settled");
    // The ends are 0.25 and 1.0, so the middle is 0.625: 0.3 goes down to 0.25, and 0.7 goes up to
    // 1.0.
    QTest::newRow("just above the minimum") << 0.3 << 0.25;
    QTest::newRow("past the middle") << 0.7 << 1.0;
    QTest::newRow("at the top") << 1.0 << 1.0;
}

void TestFeedbackSheet::snapsToTheNearerEnd() {
    QFETCH(double, released);
    QFETCH(double, settled);
    DraggableSheetController controller;
    // With no sheet to do it, the test attaches the controller itself, using the collapsed share
    // of a quarter.
    controller.attach(0.25, 0.25);
    // The spy starts after attach, so it records only signals from the jump and the snap.
    QSignalSpy sizes(&controller, &DraggableSheetController::sizeChanged);
    controller.jumpTo(released);
    controller.snap();
    // Snapping may take time, so the size is polled until it settles.
    QTRY_COMPARE(controller.size(), settled);
    QVERIFY(!sizes.isEmpty());
    // The second signal argument is still 0.25 in the last signal, even where the size has settled
    // at 1.0.
    QCOMPARE(sizes.last().at(1).toDouble(), 0.25);
}

SKARVEL_TEST_MAIN(TestFeedbackSheet)
#include "test_feedback_sheet.moc"
