/*
 * Drives the repainting of blinking texts from one shared timer, which runs only while a blinking
 * text can be seen. Texts are registered with add() and remove(); tick() requests their new frames
 * and stops the timer when none needs it. Event filters on the texts' windows lead back to
 * reconsider(), which starts or stops the timer as windows are shown, hidden, minimised or
 * exposed.
 */
#include "pkg_widgets/utils/blink_clock.h"

#include "pkg_widgets/widgets/blink_text.h"

#include <QEvent>
#include <QWidget>
#include <QWindow>

#include <algorithm>

namespace pkg_widgets {

BlinkClock& BlinkClock::instance() {
    // Allocated once and never deleted, so texts destroyed late in shutdown can still call
    // remove().
    static BlinkClock* clock = new BlinkClock;
    return *clock;
}

BlinkClock::BlinkClock() {
    elapsed_.start();
    timer_.setInterval(kTickMs);
    timer_.setTimerType(Qt::CoarseTimer);
    connect(&timer_, &QTimer::timeout, this, &BlinkClock::tick);
}

qint64 BlinkClock::now() const {
    // Passing an empty function to setTimeSourceForTesting() brings back the real elapsed time.
    return source_ ? source_() : elapsed_.elapsed();
}

void BlinkClock::setTimeSourceForTesting(std::function<qint64()> source) {
    source_ = std::move(source);
}

void BlinkClock::tick() {
    ++ticks_;
    bool needed = false;
    // Texts mostly share one window: look at each window once a tick.
    const QWidget* lastWindow = nullptr;
    bool lastWindowSeen = false;
    for (BlinkText* text : texts_) {
        if (!text->isVisible()) {
            continue;
        }
        const QWidget* window = text->window();
        // The cached answer holds for consecutive texts of one window; texts alternating between
        // two windows cause a fresh look each time.
        if (window != lastWindow) {
            lastWindow = window;
            lastWindowSeen = windowCanBeSeen(window);
        }
        if (!lastWindowSeen) {
            continue;
        }
        // Also the last frame of a text that has just stopped blinking.
        if (text->needsNewFrame()) {
            text->update();
        }
        needed = needed || text->isBlinking();
    }
    if (!needed) {
        timer_.stop();
    }
}

// Does not start the timer by itself; that takes a reconsider().
void BlinkClock::add(BlinkText* text) {
    texts_.push_back(text);
}

void BlinkClock::remove(BlinkText* text) {
    // Erased first, so reconsider() no longer touches the departing text and can stop the timer if
    // it was the last one blinking.
    texts_.erase(std::remove(texts_.begin(), texts_.end(), text), texts_.end());
    reconsider();
}

void BlinkClock::reconsider() {
    bool needed = false;
    for (BlinkText* text : texts_) {
        if (text->isVisible()) {
            // Repeated on each call because a window may have gained its QWindow since; objects
            // already watched are skipped.
            watchWindowOf(text);
        }
        needed = needed || (text->isBlinking() && canBeSeen(text));
    }
    if (needed && !timer_.isActive()) {
        timer_.start();
    } else if (!needed && timer_.isActive()) {
        timer_.stop();
    }
}

bool BlinkClock::canBeSeen(const QWidget* text) {
    return text->isVisible() && windowCanBeSeen(text->window());
}

bool BlinkClock::windowCanBeSeen(const QWidget* window) {
    // The handle is null until the native window has been created, which counts as not seen.
    const QWindow* handle = window->windowHandle();
    return handle != nullptr && handle->isExposed() &&
           !(window->windowState() & Qt::WindowMinimized);
}

// Shown, hidden, minimised and exposed are told to the top-level widget and its QWindow.
void BlinkClock::watchWindowOf(QWidget* widget) {
    QWidget* window = widget->window();
    for (QObject* object :
         {static_cast<QObject*>(window), static_cast<QObject*>(window->windowHandle())}) {
        if (object == nullptr ||
            std::find(watched_.begin(), watched_.end(), object) != watched_.end()) {
            continue;
        }
        watched_.push_back(object);
        object->installEventFilter(this);
        // The pointer is only compared, never dereferenced. Dropping it lets a later object at the
        // same address be watched.
        connect(object, &QObject::destroyed, this, [this, object] {
            watched_.erase(std::remove(watched_.begin(), watched_.end(), object), watched_.end());
        });
    }
}

bool BlinkClock::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
        case QEvent::Expose:
        case QEvent::Show:
        case QEvent::Hide:
        case QEvent::WindowStateChange:
            // After the event, when the window's state says what the event announced.
            QMetaObject::invokeMethod(this, &BlinkClock::reconsider, Qt::QueuedConnection);
            break;
        default:
            break;
    }
    // The event is only observed here and goes on to its receiver.
    return QObject::eventFilter(watched, event);
}

}  // namespace pkg_widgets
