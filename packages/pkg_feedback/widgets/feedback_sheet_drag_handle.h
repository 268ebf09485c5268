#pragma once

#include <QWidget>

namespace pkg_feedback {

// A 20 high strip in the sheet colour with a small bar in its middle. Transparent for the
// pointer: a drag that starts on it drags the sheet below.
class FeedbackSheetDragHandle : public QWidget {
    Q_OBJECT

public:
    static constexpr int kHeight = 20;
    static constexpr double kBarWidth = 30.0;
    static constexpr double kBarHeight = 5.0;

    explicit FeedbackSheetDragHandle(QWidget* parent = nullptr);

    // The rounding of the sheet's top corners, which the strip follows.
    void setTopCornerRadius(double radius);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    double topCornerRadius_ = 0.0;
};

}  // namespace pkg_feedback
