#pragma once

#include <QObject>

#include <functional>
#include <map>
#include <optional>
#include <vector>

namespace pkg_feedback {

// The process-wide chain of back-request handlers. On the desktop a back request is the
// Escape key or the mouse's back button, anywhere in the program. While at least one handler
// is registered, the interceptor watches the application's events ahead of every widget; a
// request a handler answers with true is consumed and goes no further.
//
// Handlers run in ascending priority, those of equal priority in registration order, until
// one answers true; a handler without a priority comes last (+infinity). A handler that
// answers false must leave everything as it was: a request that is not consumed travels on
// and may be offered again by the widgets it propagates through.
class BackButtonInterceptor : public QObject {
    Q_OBJECT

public:
    using Handler = std::function<bool()>;
    using HandlerId = quint64;

    // Registers handler; the id removes it again.
    static HandlerId add(Handler handler, std::optional<int> priority = std::nullopt);
    // Removes the handler; removing the last one detaches the interceptor.
    static void remove(HandlerId id);

    // Offers one back request to the handlers; true when one of them handled it.
    static bool didPopRoute();

    // Whether the interceptor currently watches the application's events.
    static bool isMounted();
    // Registered handlers per priority key, in key order (for diagnostics and tests).
    static std::vector<std::pair<double, int>> handlerCounts();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    BackButtonInterceptor() = default;

    struct Entry {
        HandlerId id;
        Handler handler;
    };

    static BackButtonInterceptor& instance();
    static void mount();
    static void unMount();

    std::map<double, std::vector<Entry>> prioritizedCallbacks_;
    HandlerId nextId_ = 1;
    bool mounted_ = false;
};

}  // namespace pkg_feedback
