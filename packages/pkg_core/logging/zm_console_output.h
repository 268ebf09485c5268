#pragma once

#include <QString>

#include <cstdio>

namespace pkg_core {

// The program's two ways to print; the named loggers (ZMLogger) only record, into the ring.
// Diagnostics a developer reads while the program runs go to toDeveloperConsole; what the
// person who started it from a terminal must see (usage errors, failures of the console
// modes and of a download or scan, fatal errors) goes to toStandardError.

// Text as one debug message, without quotes or escapes: on the console, to tests' handlers,
// and in the log ring that feedback diagnostics carry once ZMLogRing::captureQtMessages ran.
void toDeveloperConsole(const QString& text);

// Text in UTF-8, all of it, then a line break, flushed at once. The console modes and tests
// may hand a stream of their own.
void toStandardError(const QString& text, std::FILE* stream = stderr);

}  // namespace pkg_core
