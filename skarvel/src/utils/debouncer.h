#pragma once

#include <QObject>
#include <QTimer>

#include <functional>
#include <unordered_map>

namespace skarvel {

// Runs an action once a key has been quiet for a while: a new request under the same key
// cancels the pending one. Keys are addresses of whoever owns the pending report, so two
// owners never cancel each other.
class Debouncer {
public:
    // The process-wide debouncer on the UI event loop.
    static Debouncer& instance();

    void debounce(const void* key, int delayMs, std::function<void()> action);
    void cancel(const void* key);

    bool isPending(const void* key) const;
    // Milliseconds until the pending action runs; -1 when none is pending.
    int remainingMs(const void* key) const;

private:
    Debouncer() = default;

    std::unordered_map<const void*, QTimer*> timers_;
};

}  // namespace skarvel
