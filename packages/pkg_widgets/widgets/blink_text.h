#pragma once

#include "pkg_themes/theme_data/zm_text_style.h"

#include <QColor>
#include <QFont>
#include <QPixmap>
#include <QWidget>

#include <vector>

namespace pkg_widgets {

// A text whose colour swings between two colours: 500 ms from begin to end, linear, then
// back, and so on. A repeat count n > 1 stops the blinking 500 ms after the n / 2-th swing to
// the end colour; 0 (what the program uses) blinks for as long as the text is shown.
// The colour follows the shared BlinkClock; only the text itself is repainted.
class BlinkText : public QWidget {
    Q_OBJECT

public:
    static constexpr int kDuration = 500;
    // A swing passes through kSteps + 1 colours, begin and end included; see
    // BlinkClock::kTickMs for why this number.
    static constexpr int kSteps = 6;

    BlinkText(QString text, pkg_themes::ZMTextStyle style, QColor beginColor, QColor endColor,
              int repeat = 0, QWidget* parent = nullptr);
    ~BlinkText() override;

    QString text() const { return text_; }
    // Completed swings to the end colour.
    int counter() const;
    QColor currentColor() const;
    // The colour of the last paint.
    QColor paintedColor() const { return painted_; }
    // The colour has moved on since the last paint.
    bool needsNewFrame() const { return step() != paintedStep_; }
    // False once a repeat count has run out.
    bool isBlinking() const;

    void render();

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    // Milliseconds of blinking so far, up to the stop.
    qint64 elapsed() const;
    qint64 stopAt() const;

    QString text_;
    pkg_themes::ZMTextStyle style_;
    QColor begin_;
    QColor end_;
    int repeat_;
    qint64 start_;
    // How far the swing is, in steps from the begin colour: 0 to kSteps.
    int step() const;
    QColor colorAt(int step) const;

    QColor painted_;
    int paintedStep_ = -1;
    // The text drawn in each step's colour, made when first needed: a frame of the blinking
    // is then one copy instead of laying out and rasterising the glyphs again.
    std::vector<QPixmap> frames_;
    QFont framesFont_;
    qreal framesRatio_ = 0;
    QSize framesSize_;
};

}  // namespace pkg_widgets
