#pragma once

#include <QFuture>
#include <QObject>

#include "pkg_feedback/vo/user_feedback.h"
#include "services/feedback_mailer.h"

class QWidget;

namespace skarvel {

class FeedbackButton;
class OutboxStatus;

// The page's feedback from the footer's button to the relay: what the user submits goes to
// the mailer, the outcome of the send shows in the page's message bar (a failure with
// Retry), and the footer's OutboxStatus counts the mails still waiting. Mails kept by an
// earlier run go out once the event loop runs and report in the footer only.
class PageFeedback : public QObject {
    Q_OBJECT

public:
    // How long the outcome of a feedback stays on screen.
    static constexpr int kFeedbackBarMs = 15000;

    // page gives the mail's data and build version (its providers) and shows the message
    // bar; the button and the status are made in footer for the page to lay out.
    PageFeedback(QWidget* page, QWidget* footer);

    FeedbackMailer* mailer() const { return mailer_; }
    FeedbackButton* button() const { return button_; }
    OutboxStatus* status() const { return status_; }

    // Mails a submitted feedback; the future finishes once the mail is kept in the outbox.
    QFuture<void> onFeedback(const pkg_feedback::UserFeedback& feedback);

private:
    // Shows an outcome while the page (this object's parent) exists.
    FeedbackMailer::Callback outcomeReporter();
    void onOutcome(const FeedbackMailer::Outcome& outcome);

    QWidget* page_;
    FeedbackMailer* mailer_;
    FeedbackButton* button_;
    OutboxStatus* status_;
};

}  // namespace skarvel
