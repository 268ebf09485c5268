#pragma once

#include <QWidget>

namespace pkg_feedback {

class ScreenshotController;

// Marks the area its controller captures: a plain container that gives its one child its
// whole rectangle and otherwise stays out of the way (no background, no focus, no input).
class Screenshot : public QWidget {
    Q_OBJECT

public:
    Screenshot(QWidget* child, ScreenshotController* controller, QWidget* parent = nullptr);

    QWidget* child() const { return child_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool event(QEvent* event) override;

private:
    QWidget* child_;
};

}  // namespace pkg_feedback
