#pragma once

// Waiting in a benchmark's UI thread without taking a core from the work being measured:
// processEvents() with a time limit never sleeps, so a loop around it spins.
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <algorithm>
#include <functional>

namespace bench {

// Runs the event loop, sleeping between events, until done() holds (looked at every ms).
inline void waitUntil(const std::function<bool()>& done) {
    if (done()) {
        return;
    }
    QEventLoop loop;
    QTimer check;
    QObject::connect(&check, &QTimer::timeout, &loop, [&] {
        if (done()) {
            loop.quit();
        }
    });
    check.start(1);
    loop.exec();
}

// Runs the event loop for ms milliseconds.
inline void runEventsFor(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// A 1 ms heartbeat on the UI thread while it lives: any longer gap between two beats is
// time the event loop was busy. Keeps the longest gap seen in longestUs.
class StallMeter {
public:
    explicit StallMeter(qint64& longestUs) : longestUs_(longestUs) {
        clock_.start();
        beat_.setTimerType(Qt::PreciseTimer);
        QObject::connect(&beat_, &QTimer::timeout, &beat_, [this] {
            const qint64 now = clock_.nsecsElapsed() / 1000;
            longestUs_ = std::max(longestUs_, now - last_ - 1000);
            last_ = now;
        });
        beat_.start(1);
    }

private:
    qint64& longestUs_;
    QElapsedTimer clock_;
    qint64 last_ = 0;
    QTimer beat_;
};

}  // namespace bench
