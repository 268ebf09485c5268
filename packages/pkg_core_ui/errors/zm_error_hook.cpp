/*
 * Passes each report to the one installed handler and falls back to standard error when there is
 * none or it throws. Caught exceptions are first turned into plain text details.
 */
#include "pkg_core_ui/errors/zm_error_hook.h"

#include "pkg_core/logging/zm_console_output.h"

namespace pkg_core_ui {

namespace {
ZMErrorHook::Handler& currentHandler() {
    // Built on first use, so it exists even for a call made during static initialisation.
    static ZMErrorHook::Handler handler;
    return handler;
}

void dumpToStandardError(const ZMErrorDetails& details) {
    pkg_core::toStandardError(details.exception + u'\n' +
                              details.stackTrace.value_or(QStringLiteral("null")));
}
}  // namespace

ZMErrorDetails ZMErrorDetails::fromException(std::exception_ptr error) {
    try {
        // Rethrowing gives access to the exception's type; error must not be null.
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return {QString::fromUtf8(e.what()), std::nullopt};
    } catch (...) {
        return {QStringLiteral("Unknown exception"), std::nullopt};
    }
}

void ZMErrorHook::setHandler(Handler handler) {
    currentHandler() = std::move(handler);
}

void ZMErrorHook::report(const ZMErrorDetails& details) {
    // A handler that fails must not take the program down with the error it reports.
    if (const Handler& handler = currentHandler()) {
        try {
            handler(details);
            // Only a handler that returned normally skips the dump below; after a throw the
            // original error is still written.
            return;
        } catch (...) {
            pkg_core::toStandardError(QStringLiteral("The error handler failed."));
        }
    }
    dumpToStandardError(details);
}

}  // namespace pkg_core_ui
