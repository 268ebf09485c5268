#include <QtTest>

#include <QAbstractButton>
#include <QCheckBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QGraphicsView>
#include <QLayout>
#include <QPushButton>
#include <QScrollArea>

#include <memory>

#include "pkg_feedback/common/global_feedback_localizations_delegate.h"
#include "pkg_feedback/interfaces/feedback_localizations.h"
#include "pkg_feedback/models/draggable_sheet_controller.h"
#include "pkg_feedback/models/feedback_animation.h"
#include "pkg_feedback/models/feedback_controller.h"
#include "pkg_feedback/utils/controls_column_rules.h"
#include "pkg_feedback/widgets/controls_column.h"
#include "pkg_feedback/widgets/diagnostics_consent.h"
#include "pkg_feedback/widgets/feedback_bottom_sheet.h"
#include "pkg_feedback/widgets/feedback_overlay.h"
#include "pkg_feedback/widgets/feedback_widget.h"
#include "pkg_feedback/widgets/scaled_application_host.h"
#include "pkg_feedback/widgets/string_feedback.h"
#include "skarvel_test_main.h"

using namespace pkg_feedback;

namespace {

// The program's smallest window. The program sets no size limit of its own (no
// minimum size), so the window's layout gives it: the least size of the catalogue page, 273 x
// 168 logical pixels with the fonts of the Linux machines (tests/skarvel/test_my_app.cpp,
// smallestWindowHoldsTheOverlay, opens the overlay in the program's own smallest window).
constexpr QSize kSmallestWindow(273, 168);

// The keys of the column's controls, top to bottom, for a palette of four colours.
QStringList controlKeys(const QList<QColor>& palette) {
    QStringList keys{
        controlKey(ControlsColumnControl::close), controlKey(ControlsColumnControl::navigate),
        controlKey(ControlsColumnControl::draw), controlKey(ControlsColumnControl::undo),
        controlKey(ControlsColumnControl::clear)};
    for (const QColor& color : palette) {
        keys << color.name(QColor::HexArgb);
    }
    keys << controlKey(ControlsColumnControl::redact);
    return keys;
}

QString describe(const QRectF& r) {
    return QStringLiteral("(%1, %2) %3 x %4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

}  // namespace

// The overlay in each of its 19 languages, in the program's smallest window: all controls
// of the column show above the sheet with their labels whole, and the sheet's consent row and
// the details dialog speak the overlay's language.
class TestFeedbackOverlayLanguages : public QObject {
    Q_OBJECT

private slots:
    void cleanup();

    void everyLanguageIsWalked();
    void everyControlShows_data();
    void everyControlShows();
    void consentSpeaksTheLanguage_data();
    void consentSpeaksTheLanguage();
    void roomyWindowKeepsTheStandardColumn();
    void tighterPackingOnlyWhenNeeded();

private:
    void open(const QString& code, const QSize& size);
    FeedbackWidget* fw() const { return overlay_->feedbackWidget(); }

    std::unique_ptr<QWidget> window_;
    FeedbackOverlay* overlay_ = nullptr;
};

namespace {

void languageRows() {
    QTest::addColumn<QString>("code");
    const GlobalFeedbackLocalizationsDelegate delegate;
    for (const auto& entry : delegate.supportedLocales()) {
        QTest::newRow(qPrintable(entry.first)) << entry.first;
    }
}

}  // namespace

void TestFeedbackOverlayLanguages::cleanup() {
    window_.reset();
    overlay_ = nullptr;
    FeedbackLocalizations::setOverlayLocaleForTesting(std::nullopt);
}

void TestFeedbackOverlayLanguages::open(const QString& code, const QSize& size) {
    FeedbackLocalizations::setOverlayLocaleForTesting(QLocale(code));
    window_ = std::make_unique<QWidget>();
    window_->resize(size);
    auto* app = new QWidget;
    overlay_ = new FeedbackOverlay(app, window_.get());
    overlay_->setGeometry(QRect(QPoint(0, 0), size));
    overlay_->controller()->setDiagnosticsSource([] { return QStringLiteral("Program: test"); });
    window_->show();
    QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
    overlay_->controller()->show([](const UserFeedback&) {});
    QTRY_COMPARE(fw()->animation()->status(), FeedbackAnimation::Status::completed);
}

void TestFeedbackOverlayLanguages::everyLanguageIsWalked() {
    QCOMPARE(GlobalFeedbackLocalizationsDelegate().supportedLocales().size(), std::size_t(19));
}

void TestFeedbackOverlayLanguages::everyControlShows_data() {
    languageRows();
}

void TestFeedbackOverlayLanguages::everyControlShows() {
    QFETCH(QString, code);
    open(code, kSmallestWindow);
    // To look at: SKARVEL_OVERLAY_SHOTS=folder saves each language's overlay there.
    if (const QString folder = qEnvironmentVariable("SKARVEL_OVERLAY_SHOTS"); !folder.isEmpty()) {
        const QString file = QDir(folder).filePath(QStringLiteral("overlay-%1.png").arg(code));
        QVERIFY2(window_->grab().save(file), qPrintable(file));
    }
    const FeedbackLocalizations& texts = FeedbackLocalizations::forLocale(QLocale(code));
    ControlsColumn* column = fw()->controlsColumn();
    QVERIFY(column != nullptr);
    QCOMPARE(column->control(controlKey(ControlsColumnControl::navigate))->text(),
             texts.navigate());
    QCOMPARE(column->control(controlKey(ControlsColumnControl::draw))->text(), texts.draw());

    // Each column of controls keeps the standard width, and the card is as high as its
    // controls: nothing of it is cut.
    const QRectF area = *fw()->currentLayout().controlsColumn;
    const int columns = static_cast<int>(column->arrangement().itemsPerColumn.size());
    QCOMPARE(column->width(), columns * 48);
    QCOMPARE(area.width(), column->width() + 8.0);
    QCOMPARE(column->height(), column->sizeHint().height());
    QCOMPARE(area.height(), double(column->height()));
    QVERIFY2(area.left() >= fw()->currentLayout().screenshot.right() - 0.5,
             qPrintable(describe(area) + QStringLiteral(" beside ") +
                        describe(fw()->currentLayout().screenshot)));

    // Where the column shows in the overlay, and where the sheet starts.
    const QRectF shown(fw()->host()->mapFromColumn(QPointF(0, 0)),
                       fw()->host()->mapFromColumn(QPointF(column->width(), column->height())));
    const QWidget* panel = fw()->bottomSheet()->panel();
    const int sheetTop = panel->mapTo(fw(), QPoint(0, 0)).y();
    QVERIFY2(sheetTop < fw()->height(), qPrintable(QString::number(sheetTop)));
    QVERIFY2(shown.top() >= 0 && shown.left() >= 0 && shown.right() <= fw()->width(),
             qPrintable(describe(shown)));
    QVERIFY2(shown.bottom() <= sheetTop, qPrintable(describe(shown) + QStringLiteral(" sheet at ") +
                                                    QString::number(sheetTop)));

    // Every control in its order (down a column, then on at the top of the next one in the
    // reading direction), inside the card, none over another, above the sheet.
    const QStringList keys = controlKeys(overlay_->currentTheme().paletteColors());
    const bool rightToLeft = column->layoutDirection() == Qt::RightToLeft;
    QCOMPARE(rightToLeft, QLocale(code).textDirection() == Qt::RightToLeft);
    const auto columnOf = [&](const QRect& r) {
        return (rightToLeft ? column->width() - 1 - r.right() : r.left()) / 48;
    };
    QList<QRect> placed;
    for (const QString& key : keys) {
        QAbstractButton* button = column->control(key);
        QVERIFY2(button != nullptr, qPrintable(key));
        QVERIFY2(button->isVisible(), qPrintable(key));
        const QRect r = button->geometry();
        QVERIFY2(r.isValid(), qPrintable(key));
        QVERIFY2(column->rect().contains(r),
                 qPrintable(key + QLatin1Char(' ') + describe(QRectF(r))));
        // Within one column of the card.
        QCOMPARE(r.left() / 48, r.right() / 48);
        for (const QRect& other : std::as_const(placed)) {
            QVERIFY2(!r.intersects(other),
                     qPrintable(key + QLatin1Char(' ') + describe(QRectF(r)) +
                                QStringLiteral(" on ") + describe(QRectF(other))));
        }
        if (!placed.isEmpty()) {
            const QRect& previous = placed.last();
            const bool below = columnOf(r) == columnOf(previous) && r.top() > previous.bottom();
            const bool nextColumn = columnOf(r) == columnOf(previous) + 1;
            QVERIFY2(below || nextColumn,
                     qPrintable(key + QLatin1Char(' ') + describe(QRectF(r)) +
                                QStringLiteral(" after ") + describe(QRectF(previous))));
        }
        placed << r;
        const QPointF bottom =
            fw()->host()->mapFromColumn(QPointF(r.bottomRight()) + QPointF(1, 1));
        QVERIFY2(bottom.y() <= sheetTop,
                 qPrintable(key + QStringLiteral(" ends at ") + QString::number(bottom.y()) +
                            QStringLiteral(", the sheet starts at ") + QString::number(sheetTop)));
        // An icon button is still one to hit with the pointer: at least as high as its icon
        // (24). The mode buttons are as long as their labels (draw at least 20).
        if (qobject_cast<QAbstractButton*>(button) && button->text().isEmpty()) {
            QVERIFY2(r.height() >= 24, qPrintable(key + QLatin1Char(' ') + describe(QRectF(r))));
        }
    }

    // Each mode label fits its button: along the button less the padding at both ends, and
    // its line across the button.
    for (const ControlsColumnControl mode :
         {ControlsColumnControl::navigate, ControlsColumnControl::draw}) {
        QAbstractButton* button = column->control(controlKey(mode));
        const QFontMetrics metrics(button->font());
        const int padding = button->property("labelPadding").toInt();
        const int room = button->height() - 2 * padding;
        const int advance = metrics.horizontalAdvance(button->text());
        QVERIFY2(advance <= room, qPrintable(QStringLiteral("%1: %2 long, room for %3")
                                                 .arg(button->text())
                                                 .arg(advance)
                                                 .arg(room)));
        QVERIFY2(
            metrics.height() <= button->width(),
            qPrintable(QStringLiteral("%1: %2 high").arg(button->text()).arg(metrics.height())));
        QVERIFY(button->font().pixelSize() >= 11);
    }
}

void TestFeedbackOverlayLanguages::consentSpeaksTheLanguage_data() {
    languageRows();
}

void TestFeedbackOverlayLanguages::consentSpeaksTheLanguage() {
    QFETCH(QString, code);
    open(code, kSmallestWindow);
    const FeedbackLocalizations& texts = FeedbackLocalizations::forLocale(QLocale(code));
    StringFeedback* content = fw()->bottomSheet()->content();
    DiagnosticsConsent* consent = content->diagnosticsConsent();
    QVERIFY(consent != nullptr);
    QCOMPARE(consent->checkBox()->text(), texts.attachDiagnosticsText());
    QCOMPARE(consent->showLink()->text(), texts.showDiagnosticsText());
    if (code == QLatin1String("en")) {
        QCOMPARE(consent->checkBox()->text(), QStringLiteral("Attach system details"));
        QCOMPARE(consent->showLink()->text(), QStringLiteral("Show"));
    } else {
        QVERIFY(consent->checkBox()->text() != QStringLiteral("Attach system details"));
    }

    // The row fits the sheet's width: both whole, side by side, inside the visible list.
    for (QWidget* part :
         {static_cast<QWidget*>(consent->checkBox()), static_cast<QWidget*>(consent->showLink())}) {
        QVERIFY2(part->width() >= part->sizeHint().width(),
                 qPrintable(QStringLiteral("%1: %2 of %3")
                                .arg(part->objectName())
                                .arg(part->width())
                                .arg(part->sizeHint().width())));
    }
    // The link after the box in the reading direction, or under it where the row is narrow.
    const QRect box = consent->checkBox()->geometry();
    const QRect link = consent->showLink()->geometry();
    const bool rightToLeft = QLocale(code).textDirection() == Qt::RightToLeft;
    QCOMPARE(consent->layoutDirection(), QLocale(code).textDirection());
    const bool after = rightToLeft ? link.right() < box.left() : link.left() > box.right();
    QVERIFY2(after || link.top() > box.bottom(),
             qPrintable(describe(QRectF(box)) + QStringLiteral(", ") + describe(QRectF(link))));
    QVERIFY(consent->rect().contains(box));
    QVERIFY(consent->rect().contains(link));
    auto* list = content->findChild<QScrollArea*>();
    QVERIFY(list != nullptr);
    QWidget* viewport = list->viewport();
    const int sheetWidth = fw()->bottomSheet()->panel()->width();
    QCOMPARE(sheetWidth, kSmallestWindow.width());
    for (QWidget* part :
         {static_cast<QWidget*>(consent->checkBox()), static_cast<QWidget*>(consent->showLink())}) {
        const QRect inList(part->mapTo(viewport, QPoint(0, 0)), part->size());
        QVERIFY2(inList.left() >= 16 && inList.right() < viewport->width() - 16 + 1,
                 qPrintable(QStringLiteral("%1 at %2 in a list %3 wide")
                                .arg(part->objectName(), describe(QRectF(inList)))
                                .arg(viewport->width())));
    }

    // To look at: the sheet drawn up, with the row.
    if (const QString folder = qEnvironmentVariable("SKARVEL_OVERLAY_SHOTS"); !folder.isEmpty()) {
        overlay_->controller()->sheetController()->jumpTo(1.0);
        QCoreApplication::processEvents();
        const QString file = QDir(folder).filePath(QStringLiteral("sheet-%1.png").arg(code));
        QVERIFY2(window_->grab().save(file), qPrintable(file));
    }

    // The dialog: its title and its close button.
    consent->showDetails();
    QDialog* dialog = consent->dialog();
    QVERIFY(dialog != nullptr);
    QTRY_VERIFY(dialog->isVisible());
    QCOMPARE(dialog->windowTitle(), texts.diagnosticsTitleText());
    QCOMPARE(dialog->accessibleName(), texts.diagnosticsTitleText());
    auto* close = dialog->findChild<QPushButton*>(QStringLiteral("close_diagnostics"));
    QVERIFY(close != nullptr);
    QCOMPARE(close->text(), texts.closeDiagnosticsText());
    QVERIFY(close->width() >= close->sizeHint().width());
    QCOMPARE(dialog->layoutDirection(), QLocale(code).textDirection());
    if (code == QLatin1String("en")) {
        QCOMPARE(dialog->windowTitle(), QStringLiteral("System details"));
        QCOMPARE(close->text(), QStringLiteral("Close"));
    }
    QTest::mouseClick(close, Qt::LeftButton);
    QTRY_VERIFY(consent->dialog() == nullptr);
}

// Where there is room, the column is the standard one: icon buttons 48 high, labels of 14 px.
void TestFeedbackOverlayLanguages::roomyWindowKeepsTheStandardColumn() {
    open(QStringLiteral("en"), QSize(1000, 800));
    ControlsColumn* column = fw()->controlsColumn();
    QCOMPARE(column->packing(), controlsColumnPackings().front());
    QCOMPARE(column->arrangement().itemsPerColumn, std::vector<int>{12});
    QCOMPARE(column->control(controlKey(ControlsColumnControl::close))->size(), QSize(48, 48));
    QCOMPARE(column->control(controlKey(ControlsColumnControl::redact))->size(), QSize(48, 48));
    QCOMPARE(column->control(controlKey(ControlsColumnControl::navigate))->font().pixelSize(), 14);
    QCOMPARE(column->control(controlKey(ControlsColumnControl::navigate))->height(),
             std::max(64, QFontMetrics(
                              column->control(controlKey(ControlsColumnControl::navigate))->font())
                                  .horizontalAdvance(QStringLiteral("Navigate")) +
                              16));
    QCOMPARE(fw()->currentLayout().controlsColumn->width(), 56.0);
}

// A lower window packs the column more tightly, and a higher one again as roomily as fits;
// mode changes keep the packing.
void TestFeedbackOverlayLanguages::tighterPackingOnlyWhenNeeded() {
    open(QStringLiteral("bg"), QSize(1000, 800));
    ControlsColumn* column = fw()->controlsColumn();
    const ControlsColumnMetrics roomy = column->packing();
    const int roomyHeight = column->height();
    QVERIFY(roomyHeight <= fw()->currentLayout().screenshot.height());

    window_->resize(1000, 560);
    overlay_->setGeometry(0, 0, 1000, 560);
    QTRY_VERIFY(column->height() <= 560 * 0.75);
    const ControlsColumnMetrics tight = column->packing();
    QVERIFY(tight.iconButtonHeight < roomy.iconButtonHeight ||
            tight.labelPixelSize < roomy.labelPixelSize);
    QCOMPARE(column->arrangement().itemsPerColumn, std::vector<int>{12});
    QCOMPARE(fw()->currentLayout().controlsColumn->width(), 56.0);

    column->control(controlKey(ControlsColumnControl::navigate))->click();
    QVERIFY(fw()->mode() == FeedbackMode::navigate);
    QCOMPARE(column->packing(), tight);
    QCOMPARE(column->control(controlKey(ControlsColumnControl::undo))->height(),
             tight.iconButtonHeight);

    window_->resize(1000, 800);
    overlay_->setGeometry(0, 0, 1000, 800);
    QTRY_COMPARE(column->packing(), roomy);
    QCOMPARE(column->height(), roomyHeight);
}

SKARVEL_TEST_MAIN(TestFeedbackOverlayLanguages)
#include "test_feedback_overlay_languages.moc"
