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
    // 30 ticks a second: a 500 ms swing in 15 steps. A step lasts less than the eye
    // integrates over, so the swing reads as continuous; 60 would double the cost for
    // nothing seen.
    static constexpr int kTickMs = 33;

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

    QElapsedTimer elapsed_;
    std::function<qint64()> source_;
    QTimer timer_;
    quint64 ticks_ = 0;
    std::vector<BlinkText*> texts_;
    std::vector<QObject*> watched_;
};

}  // namespace pkg_widgets
