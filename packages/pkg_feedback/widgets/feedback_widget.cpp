/*
 * Runs the open and close cycle of the feedback surface. rebuild() turns a change of visibility
 * into an animation; its status signal creates or drops the column and sheet, and its ticks call
 * relayout(), which places whatever exists at that moment. While the host is attached it positions
 * the screenshot area and column; otherwise the screenshot fills this widget directly. The
 * column's callbacks change the painter controller or the mode and then render the column again.
 * The painter controller outlives each cycle, so a drawing survives closing unless it was
 * submitted or cleared.
 */
#include "pkg_feedback/widgets/feedback_widget.h"

#include <QApplication>
#include <QEvent>
#include <QGraphicsScene>
#include <QGraphicsView>

#include "pkg_feedback/common/feedback_theme.h"
#include "pkg_feedback/interfaces/feedback_localizations.h"
#include "pkg_feedback/models/draggable_sheet_controller.h"
#include "pkg_feedback/models/feedback_animation.h"
#include "pkg_feedback/models/feedback_controller.h"
#include "pkg_feedback/models/observable_double.h"
#include "pkg_feedback/models/painter_controller.h"
#include "pkg_feedback/services/feedback_submission.h"
#include "pkg_feedback/services/screenshot_controller.h"
#include "pkg_feedback/widgets/controls_column.h"
#include "pkg_feedback/widgets/feedback_bottom_sheet.h"
#include "pkg_feedback/widgets/paint_on_child.h"
#include "pkg_feedback/widgets/pass_through_sizes.h"
#include "pkg_feedback/widgets/scaled_application_host.h"
#include "pkg_feedback/widgets/screenshot.h"

namespace pkg_feedback {

namespace {

constexpr double kColumnPadding = 8.0;

Qt::LayoutDirection textDirection() {
    return FeedbackLocalizations::overlayLocale().textDirection();
}

}  // namespace

FeedbackWidget::FeedbackWidget(QWidget* child, FeedbackController* controller, QWidget* parent)
    : QWidget(parent),
      controller_(controller),
      painterController_(new PainterController(this)),
      screenshotController_(new ScreenshotController(this)),
      animation_(new FeedbackAnimation(this)),
      sheetProgress_(new ObservableDouble(0.0, this)) {
    setObjectName(QStringLiteral("feedback_widget"));
    painterController_->setThickness(5.0);
    // first() needs a palette with at least one colour.
    painterController_->setDrawColor(FeedbackTheme::of(this).paletteColors().first());

    paintOnChild_ = new PaintOnChild(child, painterController_);
    screenshot_ = new Screenshot(paintOnChild_, screenshotController_, this);
    screenshot_->setGeometry(rect());
    setSizePolicy(screenshot_->sizePolicy());
    host_ = new ScaledApplicationHost(this, screenshot_, sheetProgress_);

    connect(animation_, &FeedbackAnimation::tick, this, [this] { relayout(); });
    connect(animation_, &FeedbackAnimation::statusChanged, this, [this] { onAnimationStatus(); });
    connect(controller->sheetController(), &DraggableSheetController::sizeChanged, this,
            [this](double size, double minSize) {
                // Maps the panel size from [minSize, 1] to [0, 1]: size 0.625 with minSize 0.25
                // gives 0.375 / 0.75 = 0.5. A minimum of 1 leaves no range to drag through, and
                // the test avoids dividing by zero.
                sheetProgress_->setValue(minSize < 1.0 ? (size - minSize) / (1.0 - minSize) : 0.0);
            });
    if (FeedbackTheme* theme = FeedbackTheme::nearest(this)) {
        connect(theme, &FeedbackTheme::changed, this, [this] { applyTheme(); });
    }
    // The handler captures this, so the destructor must remove it.
    backHandler_ = BackButtonInterceptor::add([this] { return backButtonIntercept(); });

    FeedbackSubmission::Steps steps;
    // The controller is read when the step runs, not now, so the callback is the one current at
    // that time; if the controller is gone, an empty callback is returned.
    steps.receiver = [this] {
        return controller_ ? controller_->onFeedback() : FeedbackController::FeedbackCallback();
    };
    steps.dropFocus = [this] { hideKeyboard(); };
    steps.capture = [this] { return screenshotController_->capture(pixelRatio_); };
    // Unlike onClose(), a finished submission also clears the drawing, so the next report starts
    // blank.
    steps.close = [this] {
        if (controller_) {
            controller_->hide();
        }
        painterController_->clear();
    };
    submission_ = new FeedbackSubmission(std::move(steps), this);
}

FeedbackWidget::~FeedbackWidget() {
    BackButtonInterceptor::remove(backHandler_);
    host_->shutDown();
}

ControlsColumn* FeedbackWidget::controlsColumn() const {
    return column_.data();
}

FeedbackBottomSheet* FeedbackWidget::bottomSheet() const {
    return sheet_.data();
}

double FeedbackWidget::progress() const {
    return animation_->progress();
}

bool FeedbackWidget::displayFeedback() const {
    return animation_->isShowing();
}

FeedbackMediaData FeedbackWidget::mediaData() const {
    return {QSizeF(size()), topPadding_, bottomInset_};
}

void FeedbackWidget::setViewPadding(double top, double bottom) {
    topPadding_ = top;
    bottomInset_ = bottom;
    relayout();
}

// The fields are stored first because applyPainting(), renderControls() and relayout() read them.
// Only a change of visibility starts the animation; a repeated call with the same value just
// refreshes the controls and layout.
void FeedbackWidget::rebuild(bool visible, FeedbackMode mode, double pixelRatio,
                             const QList<QColor>& colors) {
    mode_ = mode;
    pixelRatio_ = pixelRatio;
    colors_ = colors;
    const bool wasVisible = visible_;
    visible_ = visible;
    applyPainting();
    if (!wasVisible && visible) {
        animation_->forward();
    } else if (wasVisible && !visible) {
        animation_->reverse();
        // Reset at once, although the sheet stays until the closing animation has come to rest.
        sheetProgress_->setValue(0.0);
    }
    renderControls();
    relayout();
}

void FeedbackWidget::onAnimationStatus() {
    // isShowing() stays true while closing, so the column and sheet are dropped only when the
    // animation rests closed.
    if (animation_->isShowing()) {
        createFeedbackChildren();
    } else {
        dropFeedbackChildren();
    }
    relayout();
}

void FeedbackWidget::createFeedbackChildren() {
    // A status change while still showing, such as reopening during the close, keeps the present
    // column and sheet and so the text typed.
    if (column_ || sheet_) {
        return;
    }
    // relayout() leaves a detached host alone, so its geometry may be out of date here.
    host_->setGeometry(rect());
    host_->attach();

    ControlsColumn::Callbacks callbacks;
    callbacks.onColorChanged = [this](const QColor& c) { onColorChanged(c); };
    callbacks.onUndo = [this] { onUndo(); };
    callbacks.onClear = [this] { onClear(); };
    callbacks.onClose = [this] { onClose(); };
    callbacks.onModeChanged = [this](FeedbackMode m) { onModeChanged(m); };
    callbacks.onRedact = [this] { onRedact(); };
    column_ = new ControlsColumn(std::move(callbacks), this);
    column_->setLayoutDirection(textDirection());
    renderControls();
    host_->setColumn(column_);

    sheet_ = new FeedbackBottomSheet(
        [this](const QString& text, const QVariantMap& extras) { return onSubmit(text, extras); },
        sheetProgress_, controller_->sheetController(), this);
    sheet_->setLayoutDirection(textDirection());
    sheet_->setMedia(mediaData());
    sheet_->show();
    sheet_->raise();
    // Runs last because it renders the sheet's content only once sheet_ is set.
    applyTheme();
}

void FeedbackWidget::dropFeedbackChildren() {
    // The sheet goes with the text typed so far; the drawing stays.
    if (sheet_) {
        // deleteLater() waits for the event loop, so the sheet is hidden now, and the pointer is
        // cleared so that createFeedbackChildren() can build a new one before the old one is
        // deleted.
        sheet_->hide();
        sheet_->deleteLater();
        sheet_ = nullptr;
    }
    if (column_) {
        // The host must let go of the column before it is deleted.
        host_->setColumn(nullptr);
        column_->deleteLater();
        column_ = nullptr;
    }
    host_->detach();
}

void FeedbackWidget::renderControls() {
    if (!column_) {
        return;
    }
    column_->render(mode_, painterController_->drawColor(), colors_, FeedbackTheme::of(this),
                    FeedbackLocalizations::forSystemLocale(), painterController_->isRedacting());
}

void FeedbackWidget::applyTheme() {
    const FeedbackThemeData theme = FeedbackTheme::of(this);
    host_->setBackground(theme.background());
    renderControls();
    if (sheet_) {
        sheet_->content()->render();
        sheet_->update();
    }
}

void FeedbackWidget::applyPainting() {
    // Strokes can be drawn only in draw mode, but redactions stay shown in either mode while the
    // overlay is open.
    paintOnChild_->setPaintingActive(mode_ == FeedbackMode::draw && visible_);
    paintOnChild_->setRedactionsShown(visible_);
}

// Computes the layout from the current size, insets, theme and animation progress, then applies
// it. It may run at any time, as missing children are skipped, and layout_ is refreshed even while
// closed.
void FeedbackWidget::relayout() {
    FeedbackLayoutDelegate delegate;
    delegate.displayFeedback = displayFeedback();
    delegate.query = mediaData();
    delegate.sheetFraction = FeedbackTheme::of(this).sheetFraction();
    delegate.animationProgress = progress();

    const auto measureColumn = [this](const QSizeF& max) {
        if (!column_) {
            return QSizeF(0, 0);
        }
        // All controls show: packed more tightly when the screenshot area is low.
        column_->fitHeight(max.height());
        // The padding widens the column only: a hint of 48 x 300 asks for 56 x 300, then is cut to
        // the room offered.
        const QSizeF wanted = QSizeF(column_->sizeHint()) + QSizeF(kColumnPadding, 0);
        return wanted.boundedTo(max);
    };
    // The sheet takes all the room offered; the panel inside it is sized separately.
    const auto measureSheet = [](const QSizeF& max) { return max; };
    layout_ = delegate.performLayout(QSizeF(size()), measureColumn, measureSheet);

    if (!host_->isAttached()) {
        screenshot_->setGeometry(rect());
        return;
    }
    host_->setGeometry(rect());
    host_->layoutScreenshot(layout_.screenshot, delegate.query.size, delegate.animationProgress);
    if (column_ && layout_.controlsColumn) {
        host_->layoutColumn(*layout_.controlsColumn);
    }
    if (sheet_ && layout_.sheet) {
        const QRectF& r = *layout_.sheet;
        sheet_->setMedia(delegate.query);
        sheet_->setGeometry(qRound(r.x()), qRound(r.y()), qRound(r.width()), qRound(r.height()));
    }
}

void FeedbackWidget::hideKeyboard() {
    // The overlay sits under the window's root focus scope: whatever holds the focus lets go.
    if (QWidget* focus = QApplication::focusWidget(); focus != nullptr && focus != this) {
        focus->clearFocus();
    }
    // Widgets hosted in the scene hold the focus through a scene item too, which is released
    // separately. The view and its scene are used unchecked, so the host must have both even when
    // detached.
    if (QGraphicsScene* scene = host_->view()->scene(); scene->focusItem() != nullptr) {
        scene->clearFocus();
    }
}

void FeedbackWidget::onColorChanged(const QColor& color) {
    // Picking a colour also ends redacting; the controls are rendered afterwards so that they show
    // both changes.
    painterController_->setRedacting(false);
    painterController_->setDrawColor(color);
    renderControls();
    hideKeyboard();
}

void FeedbackWidget::onUndo() {
    painterController_->undo();
    hideKeyboard();
}

void FeedbackWidget::onClear() {
    painterController_->clear();
    hideKeyboard();
}

void FeedbackWidget::onRedact() {
    painterController_->setRedacting(true);
    renderControls();
    hideKeyboard();
}

void FeedbackWidget::onClose() {
    hideKeyboard();
    if (controller_) {
        controller_->hide();
    }
}

// The choice lasts until the next rebuild(), which sets the overlay's mode again.
void FeedbackWidget::onModeChanged(FeedbackMode mode) {
    mode_ = mode;
    hideKeyboard();
    applyPainting();
    renderControls();
}

// Returns whether the request was used up. With two strokes drawn, the first two requests undo
// them and the third closes; outside draw mode or while closed, it returns false and changes
// nothing.
bool FeedbackWidget::backButtonIntercept() {
    if (mode_ != FeedbackMode::draw || !visible_) {
        return false;
    }
    if (painterController_->strokeCount() > 0) {
        painterController_->undo();
    } else if (controller_) {
        controller_->hide();
    }
    return true;
}

QFuture<void> FeedbackWidget::onSubmit(const QString& text, const QVariantMap& extras) {
    return submission_->submit(text, extras);
}

QSize FeedbackWidget::sizeHint() const {
    return screenshot_->sizeHint();
}

QSize FeedbackWidget::minimumSizeHint() const {
    return effectiveMinimumSize(screenshot_);
}

void FeedbackWidget::resizeEvent(QResizeEvent* event) {
    relayout();
    QWidget::resizeEvent(event);
}

// The screenshot is placed by hand, so its size changes are taken over here and passed on to the
// parent.
bool FeedbackWidget::event(QEvent* event) {
    if (event->type() == QEvent::LayoutRequest) {
        setSizePolicy(screenshot_->sizePolicy());
        updateGeometry();
    }
    return QWidget::event(event);
}

}  // namespace pkg_feedback
