#include "pages/page_feedback.h"

#include <QPointer>
#include <QTimer>
#include <QWidget>

#include "pkg_application_scaffold/widgets/zm_message_bar.h"
#include "pkg_core/vo/zm_build_version.h"
#include "pkg_state_management/common/zm_provider.h"
#include "services/smtp_settings_reader.h"
#include "vo/feedback_data.h"
#include "widgets/feedback_button.h"
#include "widgets/outbox_status.h"

namespace skarvel {

PageFeedback::PageFeedback(QWidget* page, QWidget* footer)
    : QObject(page),
      page_(page),
      mailer_(new FeedbackMailer(pkg_state_management::ZMProvider<FeedbackData>::of(page),
                                 &programSmtpSettings, FeedbackMailer::defaultOutboxFolder(),
                                 this)),
      button_(new FeedbackButton(
          [this](const pkg_feedback::UserFeedback& feedback) { return onFeedback(feedback); },
          footer)),
      status_(new OutboxStatus(mailer_, footer)) {
    // No outbox callback: mails the outbox sends on its own (kept by an earlier run, or after
    // a later success) report in the footer only; the message bar is for what the user did
    // in this run.

    // Feedback kept from an earlier run goes out now, without holding up the start.
    QTimer::singleShot(0, mailer_, &FeedbackMailer::retryOutbox);
}

QFuture<void> PageFeedback::onFeedback(const pkg_feedback::UserFeedback& feedback) {
    const pkg_core::ZMBuildVersion version =
        pkg_state_management::ZMProvider<pkg_core::ZMBuildVersion>::of(page_);
    // Kept in the outbox before this returns, so the overlay may close: nothing is lost.
    mailer_->send(version, feedback.text, feedback.screenshot, outcomeReporter(),
                  feedback.diagnostics);
    return QtFuture::makeReadyFuture();
}

FeedbackMailer::Callback PageFeedback::outcomeReporter() {
    return [self = QPointer<PageFeedback>(this)](const FeedbackMailer::Outcome& outcome) {
        if (self != nullptr) {
            self->onOutcome(outcome);
        }
    };
}

void PageFeedback::onOutcome(const FeedbackMailer::Outcome& outcome) {
    using pkg_application_scaffold::ZMMessageBar;
    if (outcome.succeeded) {
        ZMMessageBar::show(page_, QStringLiteral("Thank you for your feedback!"), kFeedbackBarMs);
        return;
    }
    const QString id = outcome.id;
    // A refused mail is not sent again on its own; the user may have mended the cause.
    const QString text =
        outcome.refused
            ? QStringLiteral("The mail relay refused the feedback: %1").arg(outcome.text)
            : outcome.text;
    const auto retry = [self = QPointer<PageFeedback>(this), id] {
        if (self != nullptr) {
            self->mailer_->retry(id, self->outcomeReporter());
        }
    };
    ZMMessageBar::show(page_, text, kFeedbackBarMs, {QStringLiteral("Retry"), retry});
}

}  // namespace skarvel
