/*
 * Places the screenshot, the control column and the sheet for one moment of the opening animation.
 * performLayout() measures both children through the callbacks it is given and keeps nothing
 * between calls. At progress 0 the column and the sheet lie just past the right and bottom edges;
 * at 1 they are in place.
 */
#include "pkg_feedback/utils/feedback_layout_delegate.h"

#include <algorithm>

namespace pkg_feedback {

double FeedbackLayoutDelegate::screenshotFraction() const {
    const double sh = screenHeight();
    // The guard keeps a screen without height from dividing by zero. With height 800, top padding
    // 40 and a sheet of 0.25 this is 0.75 - 0.05 = 0.7, an area 560 high.
    return (1.0 - sheetFraction) - (sh > 0.0 ? query.topPadding / sh : 0.0);
}

double FeedbackLayoutDelegate::screenshotHeight() const {
    return screenshotFraction() * screenHeight();
}

QSizeF FeedbackLayoutDelegate::fitScaleDown(const QSizeF& screen, const QSizeF& box) {
    if (screen.width() <= 0.0 || screen.height() <= 0.0) {
        return {0.0, 0.0};
    }
    const double scale = std::clamp(
        std::min(box.width() / screen.width(), box.height() / screen.height()), 0.0, 1.0);
    return {screen.width() * scale, screen.height() * scale};
}

FeedbackLayoutDelegate::Result FeedbackLayoutDelegate::performLayout(const QSizeF& size,
                                                                     const Measure& controlsColumn,
                                                                     const Measure& sheet) const {
    Result result;
    const double w = size.width();
    const double h = size.height();
    if (!displayFeedback) {
        result.screenshot = QRectF(0.0, 0.0, w, h);
        return result;
    }
    const double p = animationProgress;
    const double a = screenshotHeight();
    const double t = query.topPadding;
    const double b = query.bottomInset;
    const QSizeF screen = query.size;

    const QSizeF column = controlsColumn(QSizeF(w, std::max(0.0, a)));
    const double cw = column.width();
    const double ch = column.height();

    const QSizeF box(std::max(0.0, w - p * cw), std::max(0.0, h - (h - a) * p));
    const QSizeF shot = fitScaleDown(screen, box);
    // The width left over is split evenly. With size and screen 1200 by 800, no padding, a column
    // 48 wide and progress 1, the shot is 900 by 600 and g is 252: the shot runs from 126 to 1026,
    // where the column begins.
    const double g = screen.width() - shot.width() - cw;
    result.screenshot = QRectF(QPointF(p * g / 2.0, p * t), shot);

    result.controlsColumn = QRectF(QPointF(w - (cw + g / 2.0) * p, t + (a - ch) / 2.0), column);

    const QSizeF sheetSize = sheet(QSizeF(w, std::max(0.0, h - b)));
    // At progress 1 the sheet's lower edge rests bottomInset above the bottom.
    result.sheet = QRectF(QPointF(0.0, h - p * (sheetSize.height() + b)), sheetSize);
    return result;
}

bool FeedbackLayoutDelegate::shouldRelayout(const FeedbackLayoutDelegate& old) const {
    return !(query == old.query) || animationProgress != old.animationProgress;
}

}  // namespace pkg_feedback
