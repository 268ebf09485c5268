#pragma once

#include <QString>
#include <exception>
#include <functional>
#include <optional>

namespace pkg_core_ui {

// What the error hook receives: the error's text and, when there is one, its stack trace.
struct ZMErrorDetails {
    QString exception;
    std::optional<QString> stackTrace;

    // The text form of a caught exception ("Unknown exception" for anything that is not a
    // std::exception).
    static ZMErrorDetails fromException(std::exception_ptr error);
};

// The program's single handler of errors that escape event handlers, and of errors that
// code reports explicitly. Start-up installs the handler; until then reports are dumped to
// standard error only.
class ZMErrorHook {
public:
    using Handler = std::function<void(const ZMErrorDetails&)>;

    ZMErrorHook() = delete;

    static void setHandler(Handler handler);
    static void report(const ZMErrorDetails& details);
};

}  // namespace pkg_core_ui
