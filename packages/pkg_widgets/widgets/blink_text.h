#pragma once

#include "pkg_themes/theme_data/zm_text_style.h"

#include <QColor>
#include <QTimer>
#include <QVariantAnimation>
#include <QWidget>

class QLabel;

namespace pkg_widgets {

// A text whose colour swings between two colours: 500 ms from begin to end, linear, then
// back, and so on. A repeat count n > 1 stops the blinking 500 ms after the n / 2-th swing to
// the end colour; 0 (what the program uses) blinks for as long as the text is shown.
class BlinkText : public QWidget {
    Q_OBJECT

public:
    static constexpr int kDuration = 500;

    BlinkText(QString text, pkg_themes::ZMTextStyle style, QColor beginColor, QColor endColor,
              int repeat = 0, QWidget* parent = nullptr);

    QString text() const { return text_; }
    // Completed swings to the end colour.
    int counter() const { return counter_; }
    QColor currentColor() const;
    // The colour animation; tests drive it with setCurrentTime.
    QVariantAnimation& animation() { return animation_; }
    const QVariantAnimation& animation() const { return animation_; }
    const QTimer& stopTimer() const { return stop_; }
    QLabel* label() const { return label_; }

    void render();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void ON_Finished();

    QString text_;
    pkg_themes::ZMTextStyle style_;
    int repeat_;
    int counter_ = 0;
    QVariantAnimation animation_;
    QTimer stop_;
    QLabel* label_;
};

}  // namespace pkg_widgets
