/*
 * Shows how many feedback mails still wait, the first refusal among them and a retry button, and
 * hides itself when none wait. The mailer holds the list; render reads it afresh each time, so
 * there is no count here to keep in step. Its signals and the answers to a retry lead to render,
 * and lastFailure_ is the one piece of state kept between calls.
 */
#include "outbox_status.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>

namespace skarvel {

namespace {
// The footer shares its row with the build line.
constexpr qsizetype kShownAnswerLength = 40;
}  // namespace

// The mailer must not be null, since the constructor connects to it and render asks it for the
// list at once. It is not owned here and has to outlive each later render.
OutboxStatus::OutboxStatus(FeedbackMailer* mailer, QWidget* parent)
    : QWidget(parent),
      mailer_(mailer),
      label_(new QLabel(this)),
      refusal_(new QLabel(this)),
      retry_(new QPushButton(QStringLiteral("Retry"), this)) {
    setObjectName(QStringLiteral("OutboxStatus"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    label_->setTextFormat(Qt::PlainText);
    row->addWidget(label_);
    refusal_->setObjectName(QStringLiteral("OutboxRefusal"));
    // This label shows the relay's answer; as plain text, a "<" in it appears as a character and
    // is not read as markup.
    refusal_->setTextFormat(Qt::PlainText);
    row->addWidget(refusal_);
    retry_->setObjectName(QStringLiteral("RetryOutbox"));
    retry_->setCursor(Qt::PointingHandCursor);
    retry_->setAccessibleName(QStringLiteral("Retry sending the waiting feedback mails"));
    row->addWidget(retry_);
    connect(retry_, &QPushButton::clicked, this, &OutboxStatus::ON_Retry);
    connect(mailer_, &FeedbackMailer::waitingChanged, this, &OutboxStatus::render);
    connect(mailer_, &FeedbackMailer::finished, this,
            [this](const QString&, bool succeeded, const QString& text) {
                // A success leaves the stored reason alone, as other mails may still wait; render
                // drops it once the list is empty.
                if (!succeeded) {
                    lastFailure_ = text;
                }
                render();
            });
    render();
}

QString OutboxStatus::text(qsizetype count) {
    return count == 1 ? QStringLiteral("1 feedback mail waiting")
                      : QStringLiteral("%1 feedback mails waiting").arg(count);
}

QString OutboxStatus::refusalText(const QString& answer) {
    // An answer of 40 characters is shown whole. One of 60 is cut to its first 37 plus three dots,
    // 40 again.
    const QString shown = answer.size() > kShownAnswerLength
                              ? answer.left(kShownAnswerLength - 3) + QStringLiteral("...")
                              : answer;
    return QStringLiteral("The mail relay refused one: %1").arg(shown);
}

void OutboxStatus::ON_Retry() {
    // The outcome may arrive after this widget is gone, so the callback checks the guarded pointer
    // before it writes to it.
    QPointer<OutboxStatus> self(this);
    // Mails that cannot even be read say why here.
    mailer_->retryWaiting([self](const FeedbackMailer::Outcome& outcome) {
        if (self != nullptr && !outcome.succeeded) {
            self->lastFailure_ = outcome.text;
            self->render();
        }
    });
}

void OutboxStatus::render() {
    const QStringList pending = mailer_->pending();
    label_->setText(text(pending.size()));
    QString refusal;
    // Only the first refused mail in the list's order is shown; the label has room for one.
    for (const QString& id : pending) {
        if (mailer_->isRefused(id)) {
            refusal = mailer_->refusal(id);
            break;
        }
    }
    refusal_->setText(refusal.isEmpty() ? QString() : refusalText(refusal));
    refusal_->setToolTip(
        refusal.isEmpty() ? QString()
                          : QStringLiteral("The mail relay refused the feedback: %1").arg(refusal));
    refusal_->setAccessibleDescription(refusal_->toolTip());
    refusal_->setVisible(!refusal.isEmpty());
    // Must come before the tooltip is set, or an old failure would show again beside mails that
    // queue up later.
    if (pending.isEmpty()) {
        lastFailure_.clear();
    }
    label_->setToolTip(lastFailure_);
    setVisible(!pending.isEmpty());
}

}  // namespace skarvel
