/*
 * Paints one line of text in a colour computed from the time since construction, not from a count
 * of ticks, so missed ticks do no harm. The constructor registers the text with the shared clock
 * and the destructor takes it out again. From there elapsed() feeds step(), step() selects the
 * colour, and paintEvent() copies a pixmap cached for that step. It also records the step it
 * painted, against which needsNewFrame() compares.
 */
#include "pkg_widgets/widgets/blink_text.h"

#include "pkg_themes/scope/zm_theme_scope.h"
#include "pkg_widgets/utils/blink_clock.h"
#include "pkg_widgets/utils/zm_text_style_util.h"

#include <QPainter>

#include <algorithm>
#include <limits>

namespace pkg_widgets {

namespace {

// Truncates towards zero. From 158 to 237 at step 1 of 6 this gives 158 + 13.17, so 171; progress
// 1 gives exactly the end value.
int interpolate(int from, int to, double progress) {
    return int(from + (to - from) * progress);
}

}  // namespace

BlinkText::BlinkText(QString text, pkg_themes::ZMTextStyle style, QColor beginColor,
                     QColor endColor, int repeat, QWidget* parent)
    : QWidget(parent),
      text_(std::move(text)),
      style_(std::move(style)),
      begin_(beginColor),
      end_(endColor),
      repeat_(repeat),
      start_(BlinkClock::instance().now()) {
    BlinkClock::instance().add(this);
    connect(&pkg_themes::ZMThemeScope::instance(), &pkg_themes::ZMThemeScope::themeChanged, this,
            &BlinkText::render);
    render();
}

BlinkText::~BlinkText() {
    BlinkClock::instance().remove(this);
}

// Odd counts round down: 5 gives two swings and 2000 ms. Counts of 1 or less never stop.
qint64 BlinkText::stopAt() const {
    // The n / 2-th swing reaches the end colour at (n / 2) * 1000 - 500 ms; the blinking
    // stops 500 ms later, back at the begin colour.
    return repeat_ > 1 ? qint64(repeat_ / 2) * 2 * kDuration : std::numeric_limits<qint64>::max();
}

qint64 BlinkText::elapsed() const {
    return std::clamp<qint64>(BlinkClock::instance().now() - start_, 0, stopAt());
}

bool BlinkText::isBlinking() const {
    return BlinkClock::instance().now() - start_ < stopAt();
}

// The first swing completes at 500 ms and the next ones 1000 ms apart: 499 gives 0, 500 and 1499
// give 1, 1500 gives 2.
int BlinkText::counter() const {
    const qint64 t = elapsed();
    return t < kDuration ? 0 : int((t - kDuration) / (2 * kDuration)) + 1;
}

int BlinkText::step() const {
    const qint64 phase = elapsed() % (2 * kDuration);
    // Folds the way back onto the way out: a phase of 700 ms counts as 300 ms from the begin
    // colour, which rounds to step 4.
    const qint64 fromBegin = phase <= kDuration ? phase : 2 * kDuration - phase;
    // The nearest step, so that a tick a little late or early shows the colour meant.
    return int((fromBegin * kSteps + kDuration / 2) / kDuration);
}

QColor BlinkText::colorAt(int step) const {
    const double progress = double(step) / double(kSteps);
    return QColor(interpolate(begin_.red(), end_.red(), progress),
                  interpolate(begin_.green(), end_.green(), progress),
                  interpolate(begin_.blue(), end_.blue(), progress),
                  interpolate(begin_.alpha(), end_.alpha(), progress));
}

QColor BlinkText::currentColor() const {
    return colorAt(step());
}

void BlinkText::render() {
    pkg_themes::ZMTextStyle style = ambientTextStyle(this).merge(style_);
    // Without a colour applyTextStyle() sets only the font; paintEvent() picks the pen itself, so
    // a blink never touches the palette.
    style.color.reset();
    applyTextStyle(this, style);
    updateGeometry();
    update();
}

QSize BlinkText::sizeHint() const {
    return fontMetrics().size(Qt::TextSingleLine, text_);
}

QSize BlinkText::minimumSizeHint() const {
    return sizeHint();
}

void BlinkText::paintEvent(QPaintEvent*) {
    const int current = step();
    painted_ = colorAt(current);
    paintedStep_ = current;
    const qreal ratio = devicePixelRatioF();
    // Font and pixel ratio are the only inputs of a frame that can change after construction, so
    // they alone invalidate the cache.
    if (framesFont_ != font() || framesRatio_ != ratio) {
        frames_.assign(kSteps + 1, QPixmap());
        framesFont_ = font();
        framesRatio_ = ratio;
        framesSize_ = sizeHint();
    }
    QPixmap& frame = frames_[std::size_t(current)];
    const QSize size = framesSize_;
    if (frame.isNull()) {
        // A 40 x 16 text at ratio 2 gets 80 x 32 pixels; setting the ratio before painting keeps
        // the drawing below in logical units.
        frame = QPixmap(size * ratio);
        frame.setDevicePixelRatio(ratio);
        frame.fill(Qt::transparent);
        QPainter painter(&frame);
        painter.setFont(font());
        painter.setPen(painted_);
        painter.drawText(QRect(QPoint(0, 0), size), Qt::AlignLeft | Qt::AlignVCenter, text_);
    }
    QPainter painter(this);
    painter.drawPixmap(0, (height() - size.height()) / 2, frame);
}

void BlinkText::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    BlinkClock::instance().reconsider();
}

void BlinkText::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    BlinkClock::instance().reconsider();
}

}  // namespace pkg_widgets
