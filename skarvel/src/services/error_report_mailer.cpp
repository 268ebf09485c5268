#include "services/error_report_mailer.h"

#include "pkg_core/logging/zm_console_output.h"
#include "services/report_mail.h"

namespace skarvel {

ErrorReportMailer::ErrorReportMailer(SmtpSettingsSource settings, QObject* parent)
    : QObject(parent), settings_(std::move(settings)) {}

ErrorReportMailer::ErrorReportMailer(pkg_platform::SmtpSettings settings, QObject* parent)
    : ErrorReportMailer([settings = std::move(settings)] { return settings; }, parent) {}

ErrorReportMailer::Decision ErrorReportMailer::report(const FeedbackData& data,
                                                      const pkg_core::ZMBuildVersion& version,
                                                      const pkg_core_ui::ZMErrorDetails& details) {
    // A missing stack and the text "null" read the same in the mail, so they count as one.
    const QString key =
        details.exception + u'\n' + details.stackTrace.value_or(QStringLiteral("null"));
    if (reported_.contains(key)) {
        return Decision::Repeated;
    }
    if (sentCount_ >= kMaxReportsPerRun) {
        if (limitAnnounced_) {
            return Decision::Suppressed;
        }
        limitAnnounced_ = true;
        return Decision::LimitReached;
    }
    const pkg_platform::MailMessage message = report_mail::errorReportMail(data, version, details);
    reported_.insert(key);
    ++sentCount_;
    readSmtpSettings(this, settings_, [this, message](const pkg_platform::SmtpSettings& settings) {
        client_.send(settings, message)->onFinished(this, [this](pkg_platform::SmtpReply& reply) {
            if (reply.succeeded()) {
                pkg_core::toDeveloperConsole(reply.report());
            } else {
                // Twice on purpose: the first line reads like the feedback mailer's, so one
                // search of a log finds every failed mail; the second is the relay's text
                // alone, as a success prints its report.
                pkg_core::toDeveloperConsole(QStringLiteral("Message not sent: ") +
                                             reply.errorText());
                pkg_core::toDeveloperConsole(reply.errorText());
            }
            emit finished(reply.succeeded(),
                          reply.succeeded() ? reply.report() : reply.errorText());
        });
    });
    return Decision::Sent;
}

}  // namespace skarvel
