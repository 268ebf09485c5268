/*
 * Shows the feedback form in a panel at the bottom edge that can be dragged higher. The controller
 * holds the panel's size as a fraction of the height below the top padding, and the progress value
 * drives the corner radius and the strip painted over that padding. Drags on the panel go to the
 * controller, whose size signal leads back to relayout(), which sets the panel's geometry and the
 * mask. setMedia() attaches the controller, and the destructor detaches it.
 */
#include "pkg_feedback/widgets/feedback_bottom_sheet.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QVBoxLayout>

#include <algorithm>

#include "pkg_feedback/common/feedback_theme.h"
#include "pkg_feedback/models/draggable_sheet_controller.h"
#include "pkg_feedback/models/observable_double.h"
#include "pkg_feedback/widgets/feedback_sheet_drag_handle.h"

namespace pkg_feedback {

namespace {

// The panel in the sheet colour with top corners that square off as the sheet expands.
class DraggableFeedbackSheet : public QWidget {
public:
    DraggableFeedbackSheet(FeedbackBottomSheet* sheet, QWidget* parent)
        : QWidget(parent), sheet_(sheet) {
        setObjectName(QStringLiteral("draggable_feedback_sheet"));
    }

protected:
    void paintEvent(QPaintEvent*) override {
        const double r = sheet_->cornerRadius();
        QPainterPath path;
        // The two shapes overlap. With winding fill the overlap stays filled, where the default
        // odd-even rule would leave a hole in it.
        path.setFillRule(Qt::WindingFill);
        path.addRoundedRect(QRectF(rect()), r, r);
        // Covers everything below the top corners, so the bottom ones come out square. At radius 0
        // the panel is a plain rectangle.
        path.addRect(QRectF(0, r, width(), height() - r));
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.fillPath(path.simplified(), FeedbackTheme::of(this).feedbackSheetColor());
    }

private:
    // Not owned. The sheet is also the parent, so it outlives this panel.
    FeedbackBottomSheet* sheet_;
};

}  // namespace

FeedbackBottomSheet::FeedbackBottomSheet(OnSubmit onSubmit, ObservableDouble* sheetProgress,
                                         DraggableSheetController* sheetController, QWidget* parent)
    : QWidget(parent),
      sheetProgress_(sheetProgress),
      sheetController_(sheetController),
      panel_(new DraggableFeedbackSheet(this, this)) {
    setObjectName(QStringLiteral("feedback_bottom_sheet"));
    setProperty("layoutId", QStringLiteral("sheet_id"));
    auto* layout = new QVBoxLayout(panel_);
    layout->setContentsMargins(0, 0, 0, 0);
    // The cast is unchecked: the builder must return a StringFeedback for the draggable sheet.
    content_ = static_cast<StringFeedback*>(simpleFeedbackBuilder(panel_, std::move(onSubmit),
                                                                  /*inDraggableSheet=*/true));
    layout->addWidget(content_);
    if (content_->dragHandle() != nullptr) {
        content_->dragHandle()->setTopCornerRadius(cornerRadius());
    }
    // Drags that start anywhere on the panel but in the field or on the button move the
    // sheet; the children let the presses through to the panel.
    panel_->installEventFilter(this);

    connect(sheetController, &DraggableSheetController::sizeChanged, this, [this] { relayout(); });
    // Progress affects the handle's corners, the mask and both painted areas, so all of them are
    // refreshed, even when the panel's geometry stays the same.
    connect(sheetProgress, &ObservableDouble::changed, this, [this] {
        if (content_->dragHandle() != nullptr) {
            content_->dragHandle()->setTopCornerRadius(cornerRadius());
        }
        relayout();
        panel_->update();
        update();
    });
    backHandler_ = BackButtonInterceptor::add([this] { return onBackButton(); }, 0);
}

FeedbackBottomSheet::~FeedbackBottomSheet() {
    // The handler captures this, so it must be gone before the sheet is.
    BackButtonInterceptor::remove(backHandler_);
    if (sheetController_) {
        sheetController_->detach();
    }
}

// Converts a share of the whole height into a share of what is left between padding and inset.
// With a height of 800, a top padding of 50, a bottom inset of 350 and a fraction of 0.25, that is
// 200 / 400 = 0.5. With no room left the result is 1.
double FeedbackBottomSheet::minExtent(const FeedbackMediaData& media, double sheetFraction) {
    const double available = media.size.height() - media.topPadding - media.bottomInset;
    if (available <= 0.0) {
        return 1.0;
    }
    return std::clamp(sheetFraction * media.size.height() / available, 0.0, 1.0);
}

void FeedbackBottomSheet::setMedia(const FeedbackMediaData& media) {
    // An empty stored size means that no usable media has arrived yet; equal media is skipped only
    // after that.
    const bool first = media_.size.isEmpty();
    if (!first && media == media_) {
        return;
    }
    media_ = media;
    const double min = minExtent(media);
    if (sheetController_) {
        if (first || !sheetController_->isAttached()) {
            sheetController_->attach(min, min);
        } else {
            // A controller already attached just gets the new minimum, without being attached
            // anew.
            sheetController_->updateMinSize(min);
        }
    }
    relayout();
}

// Falls linearly from 20 at progress 0 through 10 at 0.5 to 0 at 1; without a progress object it
// stays at 20.
double FeedbackBottomSheet::cornerRadius() const {
    const double progress = sheetProgress_ ? sheetProgress_->value() : 0.0;
    return (1.0 - progress) * 20.0;
}

// Goes back one step per press: first an expanded sheet is reset, then the field loses focus, and
// after that false leaves the press unhandled. If reset() returns false, the same press goes on to
// the field.
bool FeedbackBottomSheet::onBackButton() {
    if (sheetProgress_ && sheetProgress_->value() != 0.0 && sheetController_ &&
        sheetController_->reset()) {
        sheetProgress_->setValue(0.0);
        return true;
    }
    // Escape while typing only leaves the field: closing the overlay would throw the text
    // away.
    if (content_->field()->hasFocus()) {
        content_->field()->clearFocus();
        return true;
    }
    return false;
}

void FeedbackBottomSheet::relayout() {
    const double top = media_.topPadding;
    const double available = std::max(0.0, height() - top);
    const double size = sheetController_ ? sheetController_->size() : minExtent(media_);
    // With a height of 800, a top padding of 40 and a size of 0.5, the panel is 380 high and
    // starts at y = 420.
    const int panelHeight = static_cast<int>(std::lround(size * available));
    const QRect panelRect(0, height() - panelHeight, width(), panelHeight);
    panel_->setGeometry(panelRect);
    QRegion solid(panelRect);
    const double progress = sheetProgress_ ? sheetProgress_->value() : 0.0;
    // The same condition as in paintEvent(): the strip has to be in the mask to be seen. Rounding
    // up keeps a fractional padding fully covered.
    if (top > 0.0 && progress > 0.0) {
        solid += QRect(0, 0, width(), static_cast<int>(std::ceil(top)));
    }
    // Outside the mask the sheet neither paints nor takes the mouse, so what lies behind it stays
    // visible and usable.
    setMask(solid);
}

void FeedbackBottomSheet::resizeEvent(QResizeEvent* event) {
    relayout();
    QWidget::resizeEvent(event);
}

void FeedbackBottomSheet::paintEvent(QPaintEvent*) {
    const double progress = sheetProgress_ ? sheetProgress_->value() : 0.0;
    if (media_.topPadding <= 0.0 || progress <= 0.0) {
        return;
    }
    QPainter p(this);
    // The strip fades in with the expansion and is opaque at progress 1.
    p.setOpacity(progress);
    p.fillRect(QRectF(0, 0, width(), media_.topPadding),
               FeedbackTheme::of(this).feedbackSheetColor());
}

bool FeedbackBottomSheet::eventFilter(QObject* watched, QEvent* event) {
    if (watched != panel_ || !sheetController_) {
        return QWidget::eventFilter(watched, event);
    }
    // At least 1, as the drag distance is divided by it.
    const double available = std::max(1.0, height() - media_.topPadding);
    switch (event->type()) {
        case QEvent::MouseButtonPress: {
            auto* e = static_cast<QMouseEvent*>(event);
            if (e->button() != Qt::LeftButton) {
                break;
            }
            dragging_ = true;
            // Global, because the panel moves under the pointer during the drag and local
            // positions would shift with it.
            dragStartY_ = e->globalPosition().y();
            dragStartSize_ = sheetController_->size();
            e->accept();
            return true;
        }
        case QEvent::MouseMove: {
            if (!dragging_) {
                break;
            }
            auto* e = static_cast<QMouseEvent*>(event);
            // Measured from the start of the drag, so rounding does not add up over the moves.
            // Upwards y shrinks and the size grows: 190 pixels up with 760 available add 0.25.
            sheetController_->jumpTo(dragStartSize_ +
                                     (dragStartY_ - e->globalPosition().y()) / available);
            e->accept();
            return true;
        }
        case QEvent::MouseButtonRelease: {
            if (!dragging_) {
                break;
            }
            dragging_ = false;
            sheetController_->snap();
            event->accept();
            return true;
        }
        default:
            break;
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace pkg_feedback
