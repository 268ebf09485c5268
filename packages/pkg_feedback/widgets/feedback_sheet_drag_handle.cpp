/*
 * Paints the top strip of the sheet and its grip, reading the colours from the theme at each
 * paint, so a repaint is enough to show a new theme.
 */
#include "pkg_feedback/widgets/feedback_sheet_drag_handle.h"

#include <QPainter>
#include <QPainterPath>

#include "pkg_feedback/common/feedback_theme.h"

namespace pkg_feedback {

FeedbackSheetDragHandle::FeedbackSheetDragHandle(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("feedback_sheet_drag_handle"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFixedHeight(kHeight);
}

void FeedbackSheetDragHandle::setTopCornerRadius(double radius) {
    topCornerRadius_ = radius;
    update();
}

void FeedbackSheetDragHandle::paintEvent(QPaintEvent*) {
    const FeedbackThemeData theme = FeedbackTheme::of(this);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const double r = topCornerRadius_;
    QPainterPath strip;
    strip.setFillRule(Qt::WindingFill);
    // The shape is r taller than the widget so that its lower rounded corners fall outside the
    // clip: with r = 20 it is 40 high and only the upper 20, with the top arcs, shows.
    strip.addRoundedRect(QRectF(0, 0, width(), height() + r), r, r);
    p.setClipRect(rect());
    p.fillPath(strip, theme.feedbackSheetColor());
    p.setPen(Qt::NoPen);
    p.setBrush(theme.dragHandleColor());
    const QRectF bar((width() - kBarWidth) / 2.0, (kHeight - kBarHeight) / 2.0, kBarWidth,
                     kBarHeight);
    p.drawRoundedRect(bar, 5.0, 5.0);
}

}  // namespace pkg_feedback
