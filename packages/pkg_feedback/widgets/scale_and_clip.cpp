/*
 * Scales a graphics item about the centre of its child's box and clips the children to a rounded
 * rectangle, with both effects driven by the progress given to set().
 */
#include "pkg_feedback/widgets/scale_and_clip.h"

#include <QPainterPath>
#include <QTransform>

namespace pkg_feedback {

ScaleAndClip::ScaleAndClip(QGraphicsItem* parent) : QGraphicsObject(parent) {
    setFlag(ItemClipsChildrenToShape);
    setFlag(ItemHasNoContents);
}

void ScaleAndClip::set(const QSizeF& childSize, double progress, double scale) {
    if (childSize != childSize_) {
        // The scene must be told before boundingRect() changes, or its index keeps the old
        // rectangle.
        prepareGeometryChange();
        childSize_ = childSize;
    }
    progress_ = progress;
    scale_ = scale;
    const double factor = scaleFactor(progress, scale);
    const QPointF c(childSize.width() / 2.0, childSize.height() / 2.0);
    // With progress 0.5 and scale 0.6 the factor is 0.8, so a child 100 wide shows from 10 to 90.
    setTransform(
        QTransform::fromTranslate(c.x(), c.y()).scale(factor, factor).translate(-c.x(), -c.y()));
    update();
}

QRectF ScaleAndClip::boundingRect() const {
    return QRectF(QPointF(0.0, 0.0), childSize_);
}

QPainterPath ScaleAndClip::shape() const {
    QPainterPath path;
    const double r = cornerRadius(progress_);
    path.addRoundedRect(boundingRect(), r, r);
    return path;
}

}  // namespace pkg_feedback
