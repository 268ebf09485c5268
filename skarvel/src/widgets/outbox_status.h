#pragma once

#include <QWidget>

#include "services/feedback_mailer.h"

class QLabel;
class QPushButton;

namespace skarvel {

// The footer's note of feedback mails still waiting in the outbox ("2 feedback mails
// waiting") with a Retry button; hidden while none waits. Retry sends every waiting mail
// again, refused ones too, and hands each outcome to onOutcome.
class OutboxStatus : public QWidget {
    Q_OBJECT

public:
    OutboxStatus(FeedbackMailer* mailer, FeedbackMailer::Callback onOutcome, QWidget* parent);

    // "1 feedback mail waiting", "2 feedback mails waiting".
    static QString text(qsizetype count);

    QLabel* label() const { return label_; }
    QPushButton* retryButton() const { return retry_; }

    void ON_Retry();

private:
    void render();

    FeedbackMailer* mailer_;
    FeedbackMailer::Callback onOutcome_;
    QLabel* label_;
    QPushButton* retry_;
};

}  // namespace skarvel
