#pragma once

#include <QWidget>

namespace pkg_feedback {

class Painter;
class PainterController;

// The application with, while painting is active, the drawing surface laid exactly over it.
// Without the surface the strokes are not shown (they stay in the controller).
class PaintOnChild : public QWidget {
    Q_OBJECT

public:
    PaintOnChild(QWidget* child, PainterController* controller, QWidget* parent = nullptr);

    QWidget* child() const { return child_; }
    Painter* painter() const { return painter_; }

    bool paintingActive() const { return paintingActive_; }
    void setPaintingActive(bool active);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool event(QEvent* event) override;

private:
    QWidget* child_;
    Painter* painter_;
    bool paintingActive_ = false;
};

}  // namespace pkg_feedback
