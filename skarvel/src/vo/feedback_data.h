#pragma once

#include <QString>
#include <QStringList>

#include "pkg_platform/vo/smtp_settings.h"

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

// The relay of this build: its host and port, the system's certificate authorities, ten
// seconds per reply; dart_zm.env (the working folder or above, as for the repository
// address) may name another relay with SMTP_HOST, SMTP_PORT and SMTP_CA_FILE (authorities
// trusted in addition to the system's; a relative path is taken from the file's folder).
// A bad value, or a file that cannot be read, makes settings whose sends fail with the
// reason.
pkg_platform::SmtpSettings programSmtpSettings();

}  // namespace skarvel
