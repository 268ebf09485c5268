#pragma once

#include <functional>
#include <memory>

#include <QObject>
#include <QString>

#include "pkg_platform/vo/mail_message.h"
#include "pkg_platform/vo/smtp_settings.h"

namespace pkg_platform {

namespace detail {
class SmtpTransfer;
}

// One mail on its way, and then its outcome; signals arrive on the thread that sent it.
// Destroying the reply abandons the send.
class SmtpReply : public QObject {
    Q_OBJECT

public:
    ~SmtpReply() override;

    bool isFinished() const { return finished_; }
    bool succeeded() const { return succeeded_; }
    // Why the send failed; empty on success.
    QString errorText() const { return errorText_; }
    // On success: the relay and the connection and sending times.
    QString report() const { return report_; }
    // When the relay itself turned the mail down: its reply code (4xx, 5xx) and reply line
    // ("550 5.1.1 Recipient refused"); otherwise 0 and empty.
    int relayCode() const { return relayCode_; }
    QString relayAnswer() const { return relayAnswer_; }
    // The relay refused the mail for good (a 5xx reply): sending it again as it is fails.
    bool isPermanentFailure() const { return relayCode_ >= 500 && relayCode_ < 600; }

    // Runs fn with the finished reply on context's thread, then deletes the reply. Nothing
    // runs when context is destroyed first (the reply then goes with its client).
    void onFinished(QObject* context, std::function<void(SmtpReply&)> fn);

signals:
    // Exactly once.
    void finished();

private:
    friend class SmtpClient;
    friend class detail::SmtpTransfer;
    explicit SmtpReply(QObject* parent);

    std::shared_ptr<detail::SmtpTransfer> transfer_;
    bool finished_ = false;
    bool succeeded_ = false;
    QString errorText_;
    QString report_;
    int relayCode_ = 0;
    QString relayAnswer_;
};

// Sends mails through an SMTP relay: plain connection upgraded with STARTTLS (required),
// certificate verified, no login; the envelope holds the sender and every To and Cc
// address; the message is multipart/mixed of a multipart/alternative (text/plain,
// text/html) and the attachments. Replies are children of the client.
class SmtpClient : public QObject {
    Q_OBJECT

public:
    explicit SmtpClient(QObject* parent = nullptr);

    // Starts the send and returns at once. A message that cannot be sent safely (no
    // recipient, an address holding line breaks or angle brackets) fails at once through
    // the reply, still asynchronously.
    SmtpReply* send(const SmtpSettings& settings, const MailMessage& message);
};

// The header forms, exposed for the tests of the composition.
namespace mail_headers {
// "name <address>", the name quoted or encoded (RFC 2047) where needed.
QString mailbox(const MailAddress& address);
// A header value: line breaks become blanks; non-ASCII text becomes UTF-8 encoded words.
QString unstructured(const QString& text);
}  // namespace mail_headers

}  // namespace pkg_platform
