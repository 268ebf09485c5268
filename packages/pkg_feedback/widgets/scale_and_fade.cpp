/*
 * Binds the scale and opacity of a graphics item to an observable progress value. Changes of
 * progress and of the box size both end in render(), which recomputes everything from the current
 * values.
 */
#include "pkg_feedback/widgets/scale_and_fade.h"

#include <QTransform>

#include "pkg_feedback/models/observable_double.h"

namespace pkg_feedback {

ScaleAndFade::ScaleAndFade(ObservableDouble* progress, double minOpacity, QGraphicsItem* parent)
    : QGraphicsObject(parent), minOpacity(minOpacity), progress_(progress) {
    setFlag(ItemHasNoContents);
    if (progress != nullptr) {
        connect(progress, &ObservableDouble::changed, this, [this] { render(); });
    }
    // The signal reports only later changes, so the starting state is applied here.
    render();
}

void ScaleAndFade::setBoxSize(const QSizeF& size) {
    if (size == box_) {
        return;
    }
    prepareGeometryChange();
    box_ = size;
    render();
}

QRectF ScaleAndFade::boundingRect() const {
    return QRectF(QPointF(0.0, 0.0), box_);
}

void ScaleAndFade::render() {
    const double v = progress_ ? progress_->value() : 0.0;
    scale_ = scaleFor(v);
    const QPointF c(box_.width() / 2.0, box_.height() / 2.0);
    // With the default scales, v = 1 gives 0.7: a box 200 wide shows from 30 to 170.
    setTransform(
        QTransform::fromTranslate(c.x(), c.y()).scale(scale_, scale_).translate(-c.x(), -c.y()));
    setOpacity(opacityFor(v));
}

}  // namespace pkg_feedback
