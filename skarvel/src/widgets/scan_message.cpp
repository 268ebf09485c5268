/*
 * Lays out a wrapping label and a retry button in one row and passes the button's click on as
 * retryRequested; it starts no scan itself. The label holds the only copy of the message:
 * setMessage writes it there and message reads it back.
 */
#include "scan_message.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace skarvel {

namespace {
constexpr int kMessageHorizontalPadding = 16;
constexpr int kMessageVerticalPadding = 8;
constexpr int kMessageGap = 12;
}  // namespace

ScanMessage::ScanMessage(QWidget* parent)
    : QWidget(parent),
      text_(new QLabel(this)),
      retry_(new QPushButton(QStringLiteral("Retry"), this)) {
    setObjectName(QStringLiteral("ScanMessage"));
    text_->setObjectName(QStringLiteral("ScanMessageText"));
    // The reason comes from the file system and names a path: never rich text.
    text_->setTextFormat(Qt::PlainText);
    text_->setWordWrap(true);
    text_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    retry_->setObjectName(QStringLiteral("ScanMessageRetry"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(kMessageHorizontalPadding, kMessageVerticalPadding,
                            kMessageHorizontalPadding, kMessageVerticalPadding);
    row->setSpacing(kMessageGap);
    // Stretch 1 against the button's 0 hands the spare width to the text.
    row->addWidget(text_, 1);
    row->addWidget(retry_, 0, Qt::AlignVCenter);
    connect(retry_, &QPushButton::clicked, this, &ScanMessage::retryRequested);
}

void ScanMessage::setMessage(const QString& message) {
    text_->setText(message);
    // The accessible name does not follow the label, so it must be set with each new text.
    setAccessibleName(message);
}

QString ScanMessage::message() const {
    return text_->text();
}

}  // namespace skarvel
