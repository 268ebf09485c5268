#pragma once

#include <QString>
#include <QStringList>

namespace skarvel {

// The addresses of the feedback and error report mails. Immutable; made once at start-up.
class FeedbackData {
public:
    FeedbackData(QString sender, QString recipient, QStringList copyRecipients);

    // The program's addresses, as set for this build.
    static FeedbackData fromBuildSettings();

    const QString& sender() const { return sender_; }
    const QString& recipient() const { return recipient_; }
    const QStringList& copyRecipients() const { return copyRecipients_; }

    friend bool operator==(const FeedbackData&, const FeedbackData&) = default;

private:
    QString sender_;
    QString recipient_;
    QStringList copyRecipients_;
};

}  // namespace skarvel
