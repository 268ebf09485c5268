#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <functional>
#include <vector>

class QWidget;

namespace pkg_widgets {

class BlinkText;

// The one clock of every blinking text. It ticks only while at least one text blinks in a
// window that can be seen (shown, not minimised, exposed: the platform takes exposure away
// from a window that is fully covered), and each tick repaints only the texts themselves.
// A text's colour is a function of the time since it started, so pauses cost nothing and
// lose no phase.
class BlinkClock : public QObject {
    Q_OBJECT

public:
    // One tick per step of a swing (BlinkText::kSteps): 500 ms / 6 = 83 ms, 12 a second,
    // what keeps 20 blinking offers under 1 % of a core. A step of the colours the program
    // blinks (grey 9E9E9E to red ED2E1C) changes a channel by at most 22 levels of 255 but
    // the lightness by only 2.2 L*: the change between two ticks is mostly one of hue, on a
    // small text, where the eye resolves far less in time than for brightness, so the swing
    // reads as a pulse rather than as steps. Steps of 3 levels would need 88 ticks a
    // second, more than a display shows; 8 steps measured 1.2 %.
    static constexpr int kTickMs = 83;

    static BlinkClock& instance();

    // Milliseconds on a monotonic clock.
    qint64 now() const;
    bool isTicking() const { return timer_.isActive(); }
    // Ticks so far (for the benchmark and tests).
    quint64 ticks() const { return ticks_; }

    // Tests set the time by hand; an empty function restores the monotonic clock.
    void setTimeSourceForTesting(std::function<qint64()> source);
    // One tick now, as the timer would.
    void tick();

    void add(BlinkText* text);
    void remove(BlinkText* text);
    // Starts or stops the timer after a text or a window it shows in changed.
    void reconsider();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    BlinkClock();
    void watchWindowOf(QWidget* widget);
    static bool canBeSeen(const QWidget* text);
    static bool windowCanBeSeen(const QWidget* window);

    QElapsedTimer elapsed_;
    std::function<qint64()> source_;
    QTimer timer_;
    quint64 ticks_ = 0;
    std::vector<BlinkText*> texts_;
    std::vector<QObject*> watched_;
};

}  // namespace pkg_widgets
