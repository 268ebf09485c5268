/*
 * Keeps one pending single-shot timer per key: a repeated request drops the old timer and starts
 * the full delay again. When a timer fires, its entry leaves the map before the action runs from
 * the event loop.
 */
#include "debouncer.h"

#include <QCoreApplication>

namespace skarvel {

Debouncer& Debouncer::instance() {
    static Debouncer debouncer;
    return debouncer;
}

void Debouncer::debounce(const void* key, int delayMs, std::function<void()> action) {
    cancel(key);
    // Parented to the application so that a report still pending at shutdown goes with it.
    auto* timer = new QTimer(QCoreApplication::instance());
    timer->setSingleShot(true);
    timer->setTimerType(Qt::PreciseTimer);
    timers_[key] = timer;
    QObject::connect(timer, &QTimer::timeout, timer,
                     [this, key, timer, action = std::move(action)] {
                         auto found = timers_.find(key);
                         if (found != timers_.end() && found->second == timer) {
                             // Erased before the action runs, so isPending() is false inside it
                             // and the action may debounce the same key again.
                             timers_.erase(found);
                         }
                         // Deferred, because the timer is still emitting the signal that runs this
                         // lambda.
                         timer->deleteLater();
                         action();
                     });
    timer->start(delayMs);
}

void Debouncer::cancel(const void* key) {
    auto found = timers_.find(key);
    if (found == timers_.end()) {
        return;
    }
    found->second->stop();
    found->second->deleteLater();
    timers_.erase(found);
}

bool Debouncer::isPending(const void* key) const {
    return timers_.contains(key);
}

int Debouncer::remainingMs(const void* key) const {
    auto found = timers_.find(key);
    return found == timers_.end() ? -1 : found->second->remainingTime();
}

}  // namespace skarvel
