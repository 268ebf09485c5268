#pragma once

#include <QWidget>

namespace pkg_feedback {

class Painter;
class PainterController;
class RedactionLayer;

// The application with, while painting is active, the drawing surface laid exactly over it.
// Without the surface the strokes are not shown (they stay in the controller). The
// redaction boxes lie on top of both while they are shown.
class PaintOnChild : public QWidget {
    Q_OBJECT

public:
    PaintOnChild(QWidget* child, PainterController* controller, QWidget* parent = nullptr);

    QWidget* child() const { return child_; }
    Painter* painter() const { return painter_; }

    RedactionLayer* redactionLayer() const { return redactionLayer_; }

    bool paintingActive() const { return paintingActive_; }
    void setPaintingActive(bool active);

    // The boxes are shown while the overlay is open, in either mode.
    bool redactionsShown() const { return redactionsShown_; }
    void setRedactionsShown(bool shown);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool event(QEvent* event) override;

private:
    QWidget* child_;
    Painter* painter_;
    RedactionLayer* redactionLayer_;
    bool paintingActive_ = false;
    bool redactionsShown_ = false;
};

}  // namespace pkg_feedback
