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
    // When the relay turned the mail itself down, once the secure session was up (its answer
    // to MAIL FROM, RCPT TO or DATA): its reply code (4xx, 5xx) and reply, made printable
    // ("550 5.1.1 Recipient refused"); otherwise 0 and empty. A refusal before that (in the
    // greeting, to EHLO or STARTTLS) comes unencrypted from anyone on the path: it only means
    // that the relay could not be reached securely.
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
    void markFinished();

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
    // the reply, still asynchronously. The extra authorities of settings are read on a pool
    // thread before the transfer starts; a file that is not a regular one of at most
    // kMaxAuthoritiesBytes fails the send with the file's name and the reason.
    SmtpReply* send(const SmtpSettings& settings, const MailMessage& message);

    // Sends of this process whose reply has neither finished nor gone: a test hook, so that
    // a test can wait until nothing is on its way.
    static int sendsUnderWay();
};

// The relay's words as they may be kept and shown: control and format characters removed
// (a tab becomes a blank), at most kMaxRelayTextLength characters, "..." marking a cut.
inline constexpr qsizetype kMaxRelayTextLength = 300;
QString printableRelayText(const QString& text);

// The header forms, exposed for the tests of the composition.
namespace mail_headers {
// "name <address>", the name quoted or encoded (RFC 2047) where needed.
QString mailbox(const MailAddress& address);
// A header value: line breaks become blanks; non-ASCII text becomes UTF-8 encoded words.
QString unstructured(const QString& text);
}  // namespace mail_headers

}  // namespace pkg_platform
