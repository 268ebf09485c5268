#pragma once

#include <functional>

class QObject;

namespace pkg_platform::detail {

// Loads libcurl now, unless it is loaded already; a thread that calls while another loads
// waits for it. Any call into libcurl does the same.
void loadCurl();

// Runs fn on context's thread once libcurl is loaded: at once when it is, else after a
// pool thread has loaded it (the loader takes tens of milliseconds, which the UI thread
// must not wait for). Calls made while it loads run in the order they were made. Nothing
// runs when context is destroyed first.
void whenCurlLoaded(QObject* context, std::function<void()> fn);

}  // namespace pkg_platform::detail
