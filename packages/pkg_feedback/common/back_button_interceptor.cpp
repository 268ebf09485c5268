/*
 * Turns Escape and the mouse's back button into calls on a priority-ordered list of handlers. The
 * first add() installs an application event filter and removing the last handler takes it off; in
 * between, eventFilter() recognises a back request and didPopRoute() offers it round. All state
 * sits in one shared instance.
 */
#include "pkg_feedback/common/back_button_interceptor.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>

#include <algorithm>
#include <limits>

namespace pkg_feedback {

BackButtonInterceptor& BackButtonInterceptor::instance() {
    // Created on first use and never deleted, so static destructors that still call remove() find
    // a live object.
    static BackButtonInterceptor* interceptor = new BackButtonInterceptor();
    return *interceptor;
}

void BackButtonInterceptor::mount() {
    BackButtonInterceptor& self = instance();
    if (self.mounted_) {
        return;
    }
    self.mounted_ = true;
    if (QCoreApplication* app = QCoreApplication::instance()) {
        app->installEventFilter(&self);
    }
}

void BackButtonInterceptor::unMount() {
    BackButtonInterceptor& self = instance();
    // Unmounting also forgets the handlers, and does so even when the filter is not in place.
    self.prioritizedCallbacks_.clear();
    if (!self.mounted_) {
        return;
    }
    self.mounted_ = false;
    if (QCoreApplication* app = QCoreApplication::instance()) {
        app->removeEventFilter(&self);
    }
}

BackButtonInterceptor::HandlerId BackButtonInterceptor::add(Handler handler,
                                                            std::optional<int> priority) {
    BackButtonInterceptor& self = instance();
    if (self.prioritizedCallbacks_.empty()) {
        mount();
    }
    // Infinity sorts after every int in the map: handlers added with 5, none and 1 run in the
    // order 1, 5, none.
    const double key = priority.has_value() ? static_cast<double>(*priority)
                                            : std::numeric_limits<double>::infinity();
    // Ids come from one counter across all priorities, so an id alone is enough for remove() to
    // find its entry.
    const HandlerId id = self.nextId_++;
    self.prioritizedCallbacks_[key].push_back(Entry{id, std::move(handler)});
    return id;
}

void BackButtonInterceptor::remove(HandlerId id) {
    BackButtonInterceptor& self = instance();
    for (auto& [key, entries] : self.prioritizedCallbacks_) {
        const auto it = std::find_if(entries.begin(), entries.end(),
                                     [id](const Entry& e) { return e.id == id; });
        if (it != entries.end()) {
            entries.erase(it);
            // Ids are unique, so the search can stop here; an unknown id just falls through the
            // loop.
            break;
        }
    }
    // Emptied priorities are dropped because add() and remove() take an empty map to mean that no
    // handler is left. This waits until the loop is over, since erasing map nodes inside it could
    // invalidate its iterator.
    std::erase_if(self.prioritizedCallbacks_, [](const auto& kv) { return kv.second.empty(); });
    if (self.prioritizedCallbacks_.empty()) {
        unMount();
    }
}

bool BackButtonInterceptor::didPopRoute() {
    // A snapshot: handlers may add or remove handlers while they run.
    std::vector<Handler> callbacks;
    // The copy also means that a handler removed by an earlier one during this request is still
    // called, and one added meanwhile waits for the next.
    for (const auto& [key, entries] : instance().prioritizedCallbacks_) {
        for (const Entry& e : entries) {
            callbacks.push_back(e.handler);
        }
    }
    for (const Handler& handler : callbacks) {
        if (handler()) {
            return true;
        }
    }
    return false;
}

bool BackButtonInterceptor::isMounted() {
    return instance().mounted_;
}

std::vector<std::pair<double, int>> BackButtonInterceptor::handlerCounts() {
    std::vector<std::pair<double, int>> counts;
    for (const auto& [key, entries] : instance().prioritizedCallbacks_) {
        counts.emplace_back(key, static_cast<int>(entries.size()));
    }
    return counts;
}

bool BackButtonInterceptor::eventFilter(QObject* watched, QEvent* event) {
    bool backRequest = false;
    if (event->type() == QEvent::KeyPress) {
        backRequest = static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape;
    } else if (event->type() == QEvent::MouseButtonPress) {
        backRequest = static_cast<QMouseEvent*>(event)->button() == Qt::BackButton;
    }
    // didPopRoute() runs only for a back request; returning true stops Qt from delivering the
    // event to its target.
    if (backRequest && didPopRoute()) {
        event->accept();
        return true;
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace pkg_feedback
