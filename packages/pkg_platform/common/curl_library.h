#pragma once

#include <functional>

#include <QString>

class QObject;

namespace pkg_platform::detail {

// The oldest libcurl that has every option and function this package uses: CURLOPT_PROTOCOLS_STR
// and CURLOPT_REDIR_PROTOCOLS_STR came with 7.85.0 (CURLINFO_CAINFO with 7.84.0,
// CURLOPT_CAINFO_BLOB with 7.77.0, curl_multi_wakeup with 7.68.0).
inline constexpr unsigned kCurlMinimumVersion = 0x075500;

// The file libcurl is loaded from: on macOS the system's copy by absolute path, so that the
// dynamic loader never takes a file of that name from the working folder; elsewhere the
// soname, which the system's loader looks up in its own folders only.
QString curlLibraryFile();

// Loads libcurl now, unless it is loaded (or has failed to load) already; a thread that calls
// while another loads waits for it. Empty when libcurl is usable, else why not:
// "libcurl 7.85.0 or later is needed: <reason>". Nothing may call into libcurl after a failure.
QString loadCurl();

// Runs fn on context's thread once libcurl is loaded, with the failure of loadCurl() (empty
// when libcurl is usable): at once when the load is over, else after a pool thread has done it
// (the loader takes tens of milliseconds, which the UI thread must not wait for). Calls made
// while it loads run in the order they were made. Nothing runs when context is destroyed
// first.
void whenCurlLoaded(QObject* context, std::function<void(const QString& failure)> fn);

// Tests: loads the library at file and checks it as loadCurl() does, without using it for
// anything; the failure, or empty when it would do.
QString checkCurlLibrary(const QString& file);

// Tests: the file the first load takes instead of curlLibraryFile(). No effect once loaded.
void setCurlLibraryForTesting(const QString& file);

// Tests: whenCurlLoaded's pool thread runs gate before it loads, so a test can hold the load
// and make requests meanwhile; an empty gate (the default) runs nothing.
void setCurlLoadGateForTesting(std::function<void()> gate);

// Whether the load is over, libcurl usable or not.
bool curlLoadFinished();

}  // namespace pkg_platform::detail
