/*
 * Sends feedback mails one at a time and keeps each until a send succeeds, on disk in the outbox
 * or, when that fails, in memory in unkept_. New mails and retries all go through start(), which
 * enters the mail in inFlight_ and queues its id; sendNext() takes the next id when sending_ is
 * empty, and onSent() settles the result and moves the queue on. The lock in an inFlight_ entry
 * keeps other instances off the mail while it is queued or being sent.
 */
#include "services/feedback_mailer.h"

#include "pkg_core/logging/zm_console_output.h"
#include "services/report_mail.h"

namespace skarvel {

using pkg_platform::MailMessage;

FeedbackMailer::FeedbackMailer(FeedbackData data, SmtpSettingsSource settings, QString outboxFolder,
                               QObject* parent)
    : QObject(parent),
      data_(std::move(data)),
      settings_(std::move(settings)),
      outbox_(std::move(outboxFolder)) {}

FeedbackMailer::FeedbackMailer(FeedbackData data, pkg_platform::SmtpSettings settings,
                               QString outboxFolder, QObject* parent)
    : FeedbackMailer(
          std::move(data), [settings = std::move(settings)] { return settings; },
          std::move(outboxFolder), parent) {}

// Replies still under way go with the client; their locks are released here.
FeedbackMailer::~FeedbackMailer() = default;

QString FeedbackMailer::defaultOutboxFolder() {
    return Outbox::defaultFolder();
}

// The lock is taken before the files are written and handed on to start(), so another instance
// that lists the folder cannot send the new mail in between.
QString FeedbackMailer::send(const pkg_core::ZMBuildVersion& version, const QString& text,
                             const QByteArray& png, Callback done,
                             const std::optional<QString>& diagnostics) {
    const MailMessage message = report_mail::feedbackMail(data_, version, text, png, diagnostics);
    const QString id = Outbox::newId();
    Outbox::Lock lock;
    QString error = outbox_.makeFolder();
    if (error.isEmpty() && !(lock = outbox_.lock(id))) {
        error = QStringLiteral("Cannot lock a new mail in %1").arg(outbox_.folder());
    }
    if (error.isEmpty()) {
        error = outbox_.write(id, message);
    }
    if (!error.isEmpty()) {
        // Still sent; only a failure of this send would lose it now.
        pkg_core::toDeveloperConsole(QStringLiteral("Feedback not kept in the outbox: ") + error);
        // Clears what a partial write may have left, so the mail lives in unkept_ alone.
        outbox_.remove(id);
        unkept_.insert({id, message});
    }
    start(id, std::move(lock), message, std::move(done), Origin::user);
    return id;
}

void FeedbackMailer::retry(const QString& id, Callback done) {
    retryOne(id, std::move(done), Origin::user);
}

// Looks for the mail in flight first, then in unkept_, then on disk. A mail already in flight is
// not queued twice: done joins its callbacks and hears the outcome of the send under way.
void FeedbackMailer::retryOne(const QString& id, Callback done, Origin origin) {
    if (auto it = inFlight_.find(id); it != inFlight_.end()) {
        if (done) {
            it->second.callbacks.push_back(std::move(done));
        }
        // pending() counts mails in flight only when their origin is the outbox, so this change
        // takes the mail out of the count.
        if (origin == Origin::user && it->second.origin != Origin::user) {
            // The user now hears of it on their own.
            it->second.origin = Origin::user;
            emit waitingChanged();
        }
        return;
    }
    if (auto it = unkept_.find(id); it != unkept_.end()) {
        unkeptRefusals_.erase(id);
        // No lock is needed: an unkept mail has no files for another instance to find.
        start(id, nullptr, it->second, std::move(done), origin);
        return;
    }
    auto report = [&done, &id](bool ok, const QString& text) {
        if (done) {
            done({id, ok, text});
        }
    };
    Outbox::Lock lock;
    if (outbox_.contains(id) && !(lock = outbox_.lock(id))) {
        report(false, QStringLiteral("The mail is being sent by another instance"));
        return;
    }
    // Checked under the lock: another instance may have sent it meanwhile.
    if (!outbox_.contains(id)) {
        report(true, QStringLiteral("The mail has been sent already"));
        return;
    }
    QString error;
    const std::optional<MailMessage> message = outbox_.read(id, &error);
    if (!message) {
        report(false, error);
        return;
    }
    // Asked for by the user: a refusal no longer holds the mail back.
    outbox_.clearRefusal(id);
    start(id, std::move(lock), *message, std::move(done), origin);
}

// Queues the mails that wait, except refused ones. A mail that cannot be read is logged and passed
// over, so it does not stop those after it.
void FeedbackMailer::retryOutbox() {
    for (const auto& [id, message] : unkept_) {
        if (inFlight_.count(id) == 0 && unkeptRefusals_.count(id) == 0) {
            start(id, nullptr, message, outboxDone_, Origin::outbox);
        }
    }
    outbox_.removeOrphans([this](const QString& id) { return inFlight_.count(id) != 0; });
    for (const QString& id : outbox_.ids()) {
        if (inFlight_.count(id) != 0) {
            continue;
        }
        Outbox::Lock lock = outbox_.lock(id);
        // Another instance is sending it, or it went while we listed; a refused mail waits
        // for the user.
        if (!lock || !outbox_.contains(id) || outbox_.isRefused(id)) {
            continue;
        }
        QString error;
        const std::optional<MailMessage> message = outbox_.read(id, &error);
        if (!message) {
            pkg_core::toDeveloperConsole(QStringLiteral("Message not sent: ") + error);
            continue;
        }
        start(id, std::move(lock), *message, outboxDone_, Origin::outbox);
    }
}

// Unlike retryOutbox() this includes refused mails, since retryOne() drops the refusal. done is
// called per mail, so not at all when none waits. The loop runs over a list made beforehand, as
// retryOne() changes what waiting() would return.
void FeedbackMailer::retryWaiting(const Callback& done) {
    for (const QString& id : waiting()) {
        retryOne(id, done, Origin::outbox);
    }
}

QStringList FeedbackMailer::outbox() const {
    return outbox_.ids();
}

QStringList FeedbackMailer::waiting() const {
    QStringList ids = outbox();
    for (const auto& [id, message] : unkept_) {
        ids << id;
    }
    ids.removeIf([this](const QString& id) { return inFlight_.count(id) != 0; });
    ids.sort();
    ids.removeDuplicates();
    return ids;
}

// A mail the user has just sent is left out until it fails; then it leaves inFlight_ and turns up
// in waiting(). With one mail waiting, one in flight from the outbox and one from the user, the
// result has two ids.
QStringList FeedbackMailer::pending() const {
    QStringList ids = waiting();
    for (const auto& [id, entry] : inFlight_) {
        if (entry.origin == Origin::outbox) {
            ids << id;
        }
    }
    ids.sort();
    return ids;
}

bool FeedbackMailer::isRefused(const QString& id) const {
    return unkeptRefusals_.count(id) != 0 || outbox_.isRefused(id);
}

QString FeedbackMailer::refusal(const QString& id) const {
    if (auto it = unkeptRefusals_.find(id); it != unkeptRefusals_.end()) {
        return it->second;
    }
    return outbox_.refusal(id);
}

// The id must not be in flight yet, or its entry would be overwritten and the id queued twice;
// callers check this or pass a new id. A null lock is allowed.
void FeedbackMailer::start(const QString& id, Outbox::Lock lock, const MailMessage& message,
                           Callback done, Origin origin) {
    InFlight& entry = inFlight_[id];
    entry.lock = std::move(lock);
    entry.message = message;
    entry.origin = origin;
    if (done) {
        entry.callbacks.push_back(std::move(done));
    }
    queue_.push_back(id);
    sendNext();
    emit waitingChanged();
}

// One mail at a time: a relay that struggles is not handed them all at once.
void FeedbackMailer::sendNext() {
    // sending_ stays set from here until onSent(), so calling this after every change to the queue
    // is harmless.
    if (!sending_.isEmpty() || queue_.empty()) {
        return;
    }
    sending_ = queue_.front();
    queue_.pop_front();
    // The callbacks below need their own copy, as onSent() clears sending_ while it still uses the
    // id.
    const QString id = sending_;
    // Read for each send: dart_zm.env may have been mended since the last one.
    readSmtpSettings(this, settings_, [this, id](const pkg_platform::SmtpSettings& settings) {
        // The entry is sure to exist: only onSent() removes it.
        client_.send(settings, inFlight_.at(id).message)
            ->onFinished(this, [this, id](pkg_platform::SmtpReply& r) { onSent(id, r); });
    });
}

void FeedbackMailer::onSent(const QString& id, const pkg_platform::SmtpReply& reply) {
    const bool ok = reply.succeeded();
    // Only a permanent failure marks the mail as refused; after any other failure retryOutbox()
    // may take it again.
    const bool refused = !ok && reply.isPermanentFailure();
    const QString text = ok ? reply.report() : refused ? reply.relayAnswer() : reply.errorText();
    if (ok) {
        pkg_core::toDeveloperConsole(text);
        outbox_.remove(id);
        unkept_.erase(id);
        unkeptRefusals_.erase(id);
    } else {
        pkg_core::toDeveloperConsole(QStringLiteral("Message not sent: ") + text);
        if (refused) {
            markRefused(id, text);
        }
    }
    // sending_ and the entry are cleared before the callbacks run, so a callback may call retry()
    // for this same id and have it queued afresh. The extracted node keeps the callback list alive
    // meanwhile.
    sending_.clear();
    auto node = inFlight_.extract(id);
    // Released only once the kept files are gone: no other instance can pick the mail up.
    node.mapped().lock.reset();
    for (const Callback& done : node.mapped().callbacks) {
        done({id, ok, text, refused});
    }
    emit finished(id, ok, text);
    // Only a success sets off the rest of the outbox. Doing so after a failure would queue the
    // failed mail again at once, and so on without end.
    if (ok) {
        retryOutbox();
    }
    emit waitingChanged();
    // After a failure this moves the queue on; after a success retryOutbox() may have started a
    // send already, and then it does nothing.
    sendNext();
}

void FeedbackMailer::markRefused(const QString& id, const QString& answer) {
    if (unkept_.count(id) != 0) {
        unkeptRefusals_[id] = answer;
        return;
    }
    // If the refusal cannot be stored the mail stays unmarked, so a later retryOutbox() may send
    // it again.
    const QString error = outbox_.markRefused(id, answer);
    if (!error.isEmpty()) {
        pkg_core::toDeveloperConsole(QStringLiteral("Refusal not kept in the outbox: ") + error);
    }
}

}  // namespace skarvel
