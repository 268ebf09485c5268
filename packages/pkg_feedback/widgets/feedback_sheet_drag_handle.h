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

protected:
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace pkg_feedback
