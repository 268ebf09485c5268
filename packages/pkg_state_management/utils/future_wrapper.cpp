/*
 * Defers callbacks to the Qt event loop. futureWrapper appends to a shared list, and scheduleDrain
 * posts drain to the application object, which then runs the whole batch in order. The
 * drainScheduled flag keeps this to one posted drain however many callbacks are waiting.
 */
#include "pkg_state_management/utils/future_wrapper.h"

#include "pkg_core/logging/zm_logger.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>

#include <exception>
#include <utility>
#include <vector>

namespace pkg_state_management {

namespace {

std::vector<std::function<void()>>& pendingMicrotasks() {
    static std::vector<std::function<void()>> pending;
    return pending;
}

bool drainScheduled = false;

void logFailure(const QString& error) {
    static const pkg_core::ZMLogger& logger =
        pkg_core::ZMLogger::get(QStringLiteral("futureWrapper"));
    logger.severe(QStringLiteral("futureWrapper callback threw"), error);
}

void drain() {
    // Cleared before the callbacks run, so that a callback which calls futureWrapper posts a new
    // drain; otherwise its entry would wait for some later caller.
    drainScheduled = false;
    // Callbacks queued while this pass runs go to a fresh list, drained on a later turn.
    auto batch = std::exchange(pendingMicrotasks(), {});
    for (auto& callback : batch) {
        try {
            callback();
        } catch (const std::exception& e) {
            logFailure(QString::fromUtf8(e.what()));
        } catch (...) {
            logFailure(QStringLiteral("unknown exception"));
        }
    }
}

void scheduleDrain() {
    auto* app = QCoreApplication::instance();
    // Without an application object the callbacks stay in the list, and the first call made once
    // one exists schedules them all.
    if (drainScheduled || app == nullptr) {
        return;
    }
    // Keeps the result of the post, so a failed one leaves the flag clear and the next call tries
    // again.
    drainScheduled = QMetaObject::invokeMethod(app, &drain, Qt::QueuedConnection);
}

}  // namespace

void futureWrapper(std::function<void()> callback) {
    Q_ASSERT(QCoreApplication::instance() == nullptr ||
             QThread::currentThread() == QCoreApplication::instance()->thread());
    pendingMicrotasks().push_back(std::move(callback));
    scheduleDrain();
}

}  // namespace pkg_state_management
