#include "error_report_handler.h"

#include <QCoreApplication>
#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <exception>
#include <stdexcept>

#include "pkg_core/logging/zm_console_output.h"
#include "pkg_core_ui/navigation/navigator_key.h"
#include "pkg_state_management/common/zm_provider.h"
#include "services/error_report_mailer.h"
#include "services/report_mail.h"
#include "services/smtp_settings_reader.h"
#include "vo/feedback_data.h"

namespace skarvel {

namespace {

struct HandlerState {
    QPointer<QWidget> mainWindow;
    QPointer<ErrorReportMailer> mailer;
    std::FILE* errorStream = nullptr;
};

HandlerState& state() {
    static HandlerState s;
    return s;
}

void writeLine(const QString& line) {
    pkg_core::toStandardError(line, state().errorStream != nullptr ? state().errorStream : stderr);
}

ErrorReportMailer& mailer() {
    if (state().mailer.isNull()) {
        state().mailer = new ErrorReportMailer(&programSmtpSettings, QCoreApplication::instance());
    }
    return *state().mailer;
}

void mail(const pkg_core_ui::ZMErrorDetails& details) {
    QWidget* window = state().mainWindow.data();
    if (window == nullptr) {
        window = pkg_core_ui::NavigatorKey::currentContext();
    }
    if (window == nullptr) {
        throw std::runtime_error("No main window: the error is not mailed");
    }
    const FeedbackData& data = pkg_state_management::ZMProvider<FeedbackData>::of(window);
    const ErrorReportMailer::Decision decision =
        mailer().report(data, report_mail::programBuildVersion(), details);
    if (decision == ErrorReportMailer::Decision::LimitReached) {
        writeLine(QStringLiteral("%1 errors have been mailed in this run: further error "
                                 "reports are suppressed")
                      .arg(ErrorReportMailer::kMaxReportsPerRun));
    }
}

}  // namespace

void ErrorReportHandler::handle(const pkg_core_ui::ZMErrorDetails& details) {
    const QString stack = details.stackTrace.value_or(QStringLiteral("null"));
    // Twice on purpose: the dump on the developer console lands in the log ring, which a
    // feedback sent later in this run carries in its diagnostics; the two plain lines on
    // standard error reach whoever started the program from a terminal, even with Qt's debug
    // output switched off. The dump's parts are joined by blanks, as it has always read.
    const QStringList dump{QStringLiteral("=== Exception caught by the application ===\n"),
                           details.exception, QStringLiteral("\n"),
                           QStringLiteral("Stack trace:\n"), stack};
    pkg_core::toDeveloperConsole(dump.join(u' '));
    writeLine(details.exception);
    writeLine(stack);
    try {
        mail(details);
    } catch (const std::exception& e) {
        writeLine(QString::fromUtf8(e.what()));
    } catch (...) {
        writeLine(QStringLiteral("Unknown exception"));
    }
}

void ErrorReportHandler::install() {
    pkg_core_ui::ZMErrorHook::setHandler(&handle);
}

void ErrorReportHandler::setMainWindow(QWidget* window) {
    state().mainWindow = window;
}

void ErrorReportHandler::setMailer(ErrorReportMailer* mailer) {
    state().mailer = mailer;
}

void ErrorReportHandler::setErrorStream(std::FILE* stream) {
    state().errorStream = stream;
}

}  // namespace skarvel
