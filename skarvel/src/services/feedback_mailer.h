#pragma once

#include <QByteArray>
#include <QLockFile>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "pkg_core/vo/zm_build_version.h"
#include "pkg_platform/services/smtp_client.h"
#include "vo/feedback_data.h"

namespace skarvel {

// Sends the user's feedback so that nothing typed is lost: every mail is first kept in an
// outbox folder (the message and its screenshot, each written atomically) and leaves it
// only once the relay has accepted it. Kept mails go out again at the next start and after
// every later successful send. Each kept mail is locked while it is on its way, also
// against other running instances, so none is delivered twice.
class FeedbackMailer : public QObject {
    Q_OBJECT

public:
    struct Outcome {
        // The mail's name in the outbox.
        QString id;
        bool succeeded = false;
        // On success the relay's send report, else why the send failed.
        QString text;
    };
    using Callback = std::function<void(const Outcome&)>;

    FeedbackMailer(FeedbackData data, pkg_platform::SmtpSettings settings, QString outboxFolder,
                   QObject* parent = nullptr);
    ~FeedbackMailer() override;

    // <the program's data folder>/outbox.
    static QString defaultOutboxFolder();

    const QString& outboxFolder() const { return outboxFolder_; }

    // Composes the mail, keeps it in the outbox and starts sending it; returns at once with
    // the mail's id. done runs on this object's thread when the send ends. diagnostics, when
    // given, goes with the mail as its "diagnostics.txt".
    QString send(const pkg_core::ZMBuildVersion& version, const QString& text,
                 const QByteArray& png, Callback done = {},
                 const std::optional<QString>& diagnostics = std::nullopt);

    // Sends the kept mail id again (the failure's "Retry"). A mail that has gone meanwhile
    // reports success without being sent again; one on its way reports when that send ends.
    // A mail the outbox could not take is retried from memory during this run.
    void retry(const QString& id, Callback done = {});

    // Starts sending every kept mail that is not on its way already.
    void retryOutbox();

    // The ids of the kept mails, oldest first.
    QStringList outbox() const;

signals:
    // Every send that ends, also those of the outbox.
    void finished(const QString& id, bool succeeded, const QString& text);

private:
    struct InFlight {
        std::unique_ptr<QLockFile> lock;
        std::vector<Callback> callbacks;
    };

    QString path(const QString& id, const QString& suffix) const;
    std::unique_ptr<QLockFile> lockFor(const QString& id) const;
    QString keep(const QString& id, const pkg_platform::MailMessage& message) const;
    std::optional<pkg_platform::MailMessage> load(const QString& id, QString* error) const;
    void start(const QString& id, std::unique_ptr<QLockFile> lock,
               const pkg_platform::MailMessage& message, Callback done);
    void onSent(const QString& id, const pkg_platform::SmtpReply& reply);
    void forget(const QString& id) const;
    void removeOrphans();

    FeedbackData data_;
    pkg_platform::SmtpSettings settings_;
    QString outboxFolder_;
    pkg_platform::SmtpClient client_;
    std::map<QString, InFlight> inFlight_;
    // Mails the outbox could not take, kept for this run only.
    std::map<QString, pkg_platform::MailMessage> unkept_;
};

}  // namespace skarvel
