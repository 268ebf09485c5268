#pragma once

#include <QGraphicsObject>
#include <QPointer>
#include <QSizeF>

namespace pkg_feedback {

class ObservableDouble;

// Shrinks its children about the centre of its box and fades them as progress grows: scale
// maxScale + (minScale - maxScale) * v, opacity maxOpacity - (maxOpacity - minOpacity) * v.
// Follows every change of progress.
class ScaleAndFade : public QGraphicsObject {
    Q_OBJECT

public:
    ScaleAndFade(ObservableDouble* progress, double minOpacity, QGraphicsItem* parent = nullptr);

    double minOpacity = 0.0;
    double maxOpacity = 1.0;
    double minScale = 0.7;
    double maxScale = 1.0;

    double scaleFor(double v) const { return maxScale + (minScale - maxScale) * v; }
    double opacityFor(double v) const { return maxOpacity - (maxOpacity - minOpacity) * v; }

    // The box the children are laid out in; scaling is about its centre.
    void setBoxSize(const QSizeF& size);
    const QSizeF& boxSize() const { return box_; }
    double currentScale() const { return scale_; }

    QRectF boundingRect() const override;
    void paint(QPainter*, const QStyleOptionGraphicsItem*, QWidget*) override {}

private:
    void render();

    QPointer<ObservableDouble> progress_;
    QSizeF box_;
    double scale_ = 1.0;
};

}  // namespace pkg_feedback
