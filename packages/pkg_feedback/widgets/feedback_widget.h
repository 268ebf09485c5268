#pragma once

#include <QColor>
#include <QFuture>
#include <QList>
#include <QPointer>
#include <QVariantMap>
#include <QWidget>

#include <optional>

#include "pkg_feedback/common/back_button_interceptor.h"
#include "pkg_feedback/enums/feedback_mode.h"
#include "pkg_feedback/utils/feedback_layout_delegate.h"
#include "pkg_feedback/vo/feedback_media_data.h"

namespace pkg_feedback {

class ControlsColumn;
class FeedbackAnimation;
class FeedbackBottomSheet;
class FeedbackController;
class ObservableDouble;
class PaintOnChild;
class PainterController;
class ScaledApplicationHost;
class Screenshot;
class ScreenshotController;

// The working part of the overlay: the captured area around the application, the drawing,
// the open and close animation, the layout of screenshot, control column and sheet, the
// modes, the submit sequence and the overlay's back-request handler. FeedbackOverlay makes
// one and hands it its fields on every rebuild.
class FeedbackWidget : public QWidget {
    Q_OBJECT

public:
    FeedbackWidget(QWidget* child, FeedbackController* controller, QWidget* parent = nullptr);
    ~FeedbackWidget() override;

    // The fields of a rebuild: the mode is reset to `mode`; a change of `visible` opens or
    // closes the overlay.
    void rebuild(bool visible, FeedbackMode mode, double pixelRatio, const QList<QColor>& colors);

    bool visible() const { return visible_; }
    FeedbackMode mode() const { return mode_; }
    double pixelRatio() const { return pixelRatio_; }
    PainterController* painterController() const { return painterController_; }
    ScreenshotController* screenshotController() const { return screenshotController_; }
    FeedbackAnimation* animation() const { return animation_; }
    ObservableDouble* sheetProgress() const { return sheetProgress_; }
    // The eased progress p of the animation.
    double progress() const;
    // False only while the animation rests closed.
    bool displayFeedback() const;

    Screenshot* screenshot() const { return screenshot_; }
    PaintOnChild* paintOnChild() const { return paintOnChild_; }
    ScaledApplicationHost* host() const { return host_; }
    ControlsColumn* controlsColumn() const;
    FeedbackBottomSheet* bottomSheet() const;

    // The screen as the layout sees it: this widget's size and the platform's insets.
    FeedbackMediaData mediaData() const;
    // Insets reported by the platform (none on the desktop).
    void setViewPadding(double top, double bottom);
    // The layout of the current frame.
    const FeedbackLayoutDelegate::Result& currentLayout() const { return layout_; }

    // The sheet's submit: drops the keyboard focus, waits 200 ms, captures the application
    // area, hands text and PNG to the controller's onFeedback and waits for it; then closes
    // the overlay and clears the drawing. A failing step ends the sequence there, with the
    // overlay open; the future fails with that step's error. Of `extras` only the system
    // details under kDiagnosticsExtra (DiagnosticsConsent) are read; they go with the feedback.
    QFuture<void> onSubmit(const QString& text, const QVariantMap& extras = {});

    // The overlay's back-request handler: in draw mode while open, undoes the last stroke, or
    // closes the overlay when there is none.
    bool backButtonIntercept();

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool event(QEvent* event) override;

private:
    void onAnimationStatus();
    void createFeedbackChildren();
    void dropFeedbackChildren();
    void renderControls();
    void applyTheme();
    void applyPainting();
    void relayout();
    void hideKeyboard();

    void onColorChanged(const QColor& color);
    void onUndo();
    void onClear();
    void onClose();
    void onModeChanged(FeedbackMode mode);
    void onRedact();

    QPointer<FeedbackController> controller_;
    PainterController* painterController_ = nullptr;
    ScreenshotController* screenshotController_;
    FeedbackAnimation* animation_;
    ObservableDouble* sheetProgress_;
    PaintOnChild* paintOnChild_;
    Screenshot* screenshot_;
    ScaledApplicationHost* host_;
    QPointer<ControlsColumn> column_;
    QPointer<FeedbackBottomSheet> sheet_;

    bool visible_ = false;
    FeedbackMode mode_ = FeedbackMode::draw;
    double pixelRatio_ = 3.0;
    QList<QColor> colors_;
    double topPadding_ = 0.0;
    double bottomInset_ = 0.0;
    FeedbackLayoutDelegate::Result layout_;
    BackButtonInterceptor::HandlerId backHandler_;
};

}  // namespace pkg_feedback
