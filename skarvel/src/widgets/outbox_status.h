#pragma once

#include <QWidget>

#include "services/feedback_mailer.h"

class QLabel;
class QPushButton;

namespace skarvel {

// The footer's note of the feedback mails not delivered yet ("2 feedback mails waiting")
// with a Retry button; hidden while there are none. The count drops as mails go out. Mails
// kept by an earlier run report here only, never in the message bar: a refusal by the relay
// shows beside the count (its answer as the tooltip), the last failure is the note's
// tooltip. Retry sends every waiting mail again, refused ones too.
class OutboxStatus : public QWidget {
    Q_OBJECT

public:
    OutboxStatus(FeedbackMailer* mailer, QWidget* parent);

    // "1 feedback mail waiting", "2 feedback mails waiting".
    static QString text(qsizetype count);
    // "The mail relay refused one: <answer>", the answer cut short for the footer.
    static QString refusalText(const QString& answer);

    QLabel* label() const { return label_; }
    QLabel* refusalLabel() const { return refusal_; }
    QPushButton* retryButton() const { return retry_; }

    void ON_Retry();

private:
    void render();

    FeedbackMailer* mailer_;
    QLabel* label_;
    QLabel* refusal_;
    QPushButton* retry_;
    // Why the last send of a mail that still waits failed.
    QString lastFailure_;
};

}  // namespace skarvel
