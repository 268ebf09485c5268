#pragma once

#include "pkg_core_ui/errors/zm_error_hook.h"

namespace skarvel {

// Handles every error that reaches the error hook: a dump on the debug console, then the
// error and its stack trace as two lines on standard error.
class ErrorReportHandler {
public:
    ErrorReportHandler() = delete;

    static void handle(const pkg_core_ui::ZMErrorDetails& details);
    static void install();
};

}  // namespace skarvel
