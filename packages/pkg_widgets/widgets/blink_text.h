#pragma once

#include "pkg_themes/theme_data/zm_text_style.h"

#include <QColor>
#include <QWidget>

namespace pkg_widgets {

// A text whose colour swings between two colours: 500 ms from begin to end, linear, then
// back, and so on. A repeat count n > 1 stops the blinking 500 ms after the n / 2-th swing to
// the end colour; 0 (what the program uses) blinks for as long as the text is shown.
// The colour follows the shared BlinkClock; only the text itself is repainted.
class BlinkText : public QWidget {
    Q_OBJECT

public:
    static constexpr int kDuration = 500;

    BlinkText(QString text, pkg_themes::ZMTextStyle style, QColor beginColor, QColor endColor,
              int repeat = 0, QWidget* parent = nullptr);
    ~BlinkText() override;

    QString text() const { return text_; }
    // Completed swings to the end colour.
    int counter() const;
    QColor currentColor() const;
    // The colour of the last paint.
    QColor paintedColor() const { return painted_; }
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
    QColor painted_;
};

}  // namespace pkg_widgets
