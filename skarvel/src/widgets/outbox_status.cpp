#include "outbox_status.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace skarvel {

OutboxStatus::OutboxStatus(FeedbackMailer* mailer, FeedbackMailer::Callback onOutcome,
                           QWidget* parent)
    : QWidget(parent),
      mailer_(mailer),
      onOutcome_(std::move(onOutcome)),
      label_(new QLabel(this)),
      retry_(new QPushButton(QStringLiteral("Retry"), this)) {
    setObjectName(QStringLiteral("OutboxStatus"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    label_->setTextFormat(Qt::PlainText);
    row->addWidget(label_);
    retry_->setObjectName(QStringLiteral("RetryOutbox"));
    retry_->setCursor(Qt::PointingHandCursor);
    retry_->setAccessibleName(QStringLiteral("Retry sending the waiting feedback mails"));
    row->addWidget(retry_);
    connect(retry_, &QPushButton::clicked, this, &OutboxStatus::ON_Retry);
    connect(mailer_, &FeedbackMailer::waitingChanged, this, &OutboxStatus::render);
    render();
}

QString OutboxStatus::text(qsizetype count) {
    return count == 1 ? QStringLiteral("1 feedback mail waiting")
                      : QStringLiteral("%1 feedback mails waiting").arg(count);
}

void OutboxStatus::ON_Retry() {
    mailer_->retryWaiting(onOutcome_);
}

void OutboxStatus::render() {
    const qsizetype count = mailer_->waiting().size();
    label_->setText(text(count));
    setVisible(count > 0);
}

}  // namespace skarvel
