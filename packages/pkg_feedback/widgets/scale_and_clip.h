#pragma once

#include <QGraphicsObject>
#include <QSizeF>

namespace pkg_feedback {

// Shrinks its children (a child of childSize at its origin) about their centre by
// 1 - (1 - scale) * progress and clips them to a rectangle whose corners round to 20 * progress
// in the children's own, unscaled coordinates. At progress 0 nothing changes.
class ScaleAndClip : public QGraphicsObject {
    Q_OBJECT

public:
    explicit ScaleAndClip(QGraphicsItem* parent = nullptr);

    static double scaleFactor(double progress, double scale) {
        return 1.0 - (1.0 - scale) * progress;
    }
    static double cornerRadius(double progress) { return 20.0 * progress; }

    void set(const QSizeF& childSize, double progress, double scale);
    double progress() const { return progress_; }
    double targetScale() const { return scale_; }

    QRectF boundingRect() const override;
    QPainterPath shape() const override;
    void paint(QPainter*, const QStyleOptionGraphicsItem*, QWidget*) override {}

private:
    QSizeF childSize_;
    double progress_ = 0.0;
    double scale_ = 1.0;
};

}  // namespace pkg_feedback
