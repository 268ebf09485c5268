#pragma once

#include <QPointF>
#include <QPointer>
#include <QWidget>

namespace pkg_feedback {

class PainterController;

// The drawing surface: takes every pointer event over the area it covers, turns drags into
// strokes of its controller (in its own, unscaled coordinates, so a stroke lands where the
// pointer is however the area is shown) and paints the strokes.
class Painter : public QWidget {
    Q_OBJECT

public:
    // Pointer travel, in screen pixels, before a press becomes a drag; a click draws nothing.
    static constexpr double kPanSlop = 2.0;

    explicit Painter(PainterController* controller, QWidget* parent = nullptr);

    PainterController* controller() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    QPointer<PainterController> controller_;
    bool pressed_ = false;
    bool dragging_ = false;
    QPointF pressGlobal_;
    QPointF pressLocal_;
};

}  // namespace pkg_feedback
