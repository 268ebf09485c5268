#pragma once

#include <functional>

namespace pkg_state_management {

// Queues callback to run on a later turn of the UI event loop, never inside the current
// call. Callbacks run once each, in the order queued; one that throws is logged at SEVERE
// under "futureWrapper" and the rest still run. UI thread only.
void futureWrapper(std::function<void()> callback);

}  // namespace pkg_state_management
