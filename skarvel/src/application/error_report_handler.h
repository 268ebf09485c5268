#pragma once

#include <cstdio>

#include "pkg_core_ui/errors/zm_error_hook.h"

class QWidget;

namespace skarvel {

class ErrorReportMailer;

// Handles every error that reaches the error hook: a dump on the debug console, the error
// and its stack trace as two lines on standard error, then a report mail to the addresses
// of the FeedbackData that the providers above the main window offer. Mails go only while
// the main window exists; sending never waits. Failures to report end as one line on
// standard error.
class ErrorReportHandler {
public:
    ErrorReportHandler() = delete;

    static void handle(const pkg_core_ui::ZMErrorDetails& details);
    static void install();

    // The widget through which the report finds its FeedbackData; not owned. Without one
    // (or once it is destroyed) the holder of the navigator key serves.
    static void setMainWindow(QWidget* window);

    // The mailer of the reports, not owned; null returns to the program's own (this build's
    // relay, made on first use as a child of the application object).
    static void setMailer(ErrorReportMailer* mailer);

    // Where the standard-error lines go (tests); null for stderr.
    static void setErrorStream(std::FILE* stream);
};

}  // namespace skarvel
