#pragma once

// Waiting in a benchmark's UI thread without taking a core from the work being measured:
// processEvents() with a time limit never sleeps, so a loop around it spins.
#include <QEventLoop>
#include <QTimer>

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

}  // namespace bench
