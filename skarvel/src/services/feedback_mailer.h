#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>

#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <vector>

#include "pkg_core/vo/zm_build_version.h"
#include "pkg_platform/services/smtp_client.h"
#include "services/outbox.h"
#include "services/smtp_settings_reader.h"
#include "vo/feedback_data.h"

namespace skarvel {

// Sends the user's feedback so that nothing typed is lost: every mail is first kept in the
// outbox (Outbox) and leaves it only once the relay has accepted it. Mails go one at a time,
// in the order they were queued, each with the relay's settings as they are when it goes.
// Kept mails go out again at the next start and after every later successful send, except
// those the relay refused for good (a 5xx answer to the mail): they stay, marked with the
// relay's answer, until the user retries them. Each kept mail is locked while it is queued
// or on its way, also against other running instances, so none is delivered twice.
class FeedbackMailer : public QObject {
    Q_OBJECT

public:
    struct Outcome {
        // The mail's name in the outbox.
        QString id;
        bool succeeded = false;
        // On success the relay's send report, else why the send failed; for a refused
        // mail the relay's answer.
        QString text;
        // The relay refused the mail for good: it waits for the user's retry.
        bool refused = false;
    };
    using Callback = std::function<void(const Outcome&)>;

    // settings is called on a pool thread for every send.
    FeedbackMailer(FeedbackData data, SmtpSettingsSource settings, QString outboxFolder,
                   QObject* parent = nullptr);
    // The same settings for every send.
    FeedbackMailer(FeedbackData data, pkg_platform::SmtpSettings settings, QString outboxFolder,
                   QObject* parent = nullptr);
    ~FeedbackMailer() override;

    // <the program's data folder>/outbox.
    static QString defaultOutboxFolder();

    const QString& outboxFolder() const { return outbox_.folder(); }

    // The user's feedback: composes the mail, keeps it in the outbox and starts sending it;
    // returns at once with the mail's id. done runs on this object's thread when the send
    // ends. diagnostics, when given, goes with the mail as its "diagnostics.txt".
    QString send(const pkg_core::ZMBuildVersion& version, const QString& text,
                 const QByteArray& png, Callback done = {},
                 const std::optional<QString>& diagnostics = std::nullopt);

    // Sends the kept mail id again for the user (the failure's "Retry"). A mail that has gone
    // meanwhile reports success without being sent again; one on its way reports when that
    // send ends. A mail the outbox could not take is retried from memory during this run.
    void retry(const QString& id, Callback done = {});

    // Queues every kept mail that is neither on its way nor refused; their outcomes go to
    // the outbox callback.
    void retryOutbox();
    // Retries every waiting mail, refused ones too (the user may have mended the cause), as
    // the outbox's own sends: pending() counts them until they have gone.
    void retryWaiting(const Callback& done = {});

    // Where the outcomes of the sends that retryOutbox starts are reported.
    void setOutboxCallback(Callback done) { outboxDone_ = std::move(done); }

    // The ids of the kept mails, oldest first.
    QStringList outbox() const;
    // Mails kept (or held in memory) that are neither queued nor on their way, oldest first.
    QStringList waiting() const;
    // The mails not delivered yet apart from the user's own sends on their way (which the
    // user hears of on their own): the waiting ones, and those the outbox sends, oldest first.
    QStringList pending() const;
    // The mail on its way to the relay now; empty when none is.
    const QString& sending() const { return sending_; }
    // Whether the relay refused the mail for good, and its answer then.
    bool isRefused(const QString& id) const;
    QString refusal(const QString& id) const;

signals:
    // Every send that ends, also those of the outbox.
    void finished(const QString& id, bool succeeded, const QString& text);
    // The waiting or pending mails may have changed.
    void waitingChanged();

private:
    // Who asked for a send, and so who hears of it.
    enum class Origin { user, outbox };

    struct InFlight {
        Outbox::Lock lock;
        pkg_platform::MailMessage message;
        std::vector<Callback> callbacks;
        Origin origin = Origin::user;
    };

    void retryOne(const QString& id, Callback done, Origin origin);
    void start(const QString& id, Outbox::Lock lock, const pkg_platform::MailMessage& message,
               Callback done, Origin origin);
    void sendNext();
    void onSent(const QString& id, const pkg_platform::SmtpReply& reply);
    void markRefused(const QString& id, const QString& answer);

    FeedbackData data_;
    SmtpSettingsSource settings_;
    Outbox outbox_;
    pkg_platform::SmtpClient client_;
    // Queued and on their way; queue_ holds their order.
    std::map<QString, InFlight> inFlight_;
    std::deque<QString> queue_;
    QString sending_;
    Callback outboxDone_;
    // Mails the outbox could not take, kept for this run only, and their refusals.
    std::map<QString, pkg_platform::MailMessage> unkept_;
    std::map<QString, QString> unkeptRefusals_;
};

}  // namespace skarvel
