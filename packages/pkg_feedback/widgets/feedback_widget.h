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
class FeedbackSubmission;
class ObservableDouble;
class PaintOnChild;
class PainterController;
class ScaledApplicationHost;
class Screenshot;
class ScreenshotController;

// The overlay's working surface: the application under its drawing, with the controls
// column and the sheet around it, laid out for each frame of the open and close animation
// and for the current mode. Its controls act on the drawing and the mode; Back undoes or
// closes. The sheet's submit goes to FeedbackSubmission with this surface's steps.
// FeedbackOverlay makes one and hands it its fields on every rebuild.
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

    // The sheet's submit (FeedbackSubmission::submit): the controller's onFeedback receives
    // the text and the captured area; the overlay closes and the drawing clears once it is
    // done.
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
    FeedbackSubmission* submission_ = nullptr;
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
