#include "services/feedback_mailer.h"

#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <QStandardPaths>
#include <QUuid>

#include "services/report_mail.h"

namespace skarvel {

using pkg_platform::MailAddress;
using pkg_platform::MailMessage;

namespace {

const QString kJson = QStringLiteral(".json");
const QString kPng = QStringLiteral(".png");
// Beside a mail the relay refused for good: the relay's answer.
const QString kRefused = QStringLiteral(".refused");

QJsonObject toJson(const MailAddress& address) {
    return {{"address", address.address}, {"displayName", address.displayName}};
}

MailAddress addressFrom(const QJsonValue& value) {
    return {value[QStringLiteral("address")].toString(),
            value[QStringLiteral("displayName")].toString()};
}

QJsonArray toJson(const QList<MailAddress>& addresses) {
    QJsonArray out;
    for (const MailAddress& a : addresses) {
        out.append(toJson(a));
    }
    return out;
}

QList<MailAddress> addressesFrom(const QJsonValue& value) {
    QList<MailAddress> out;
    for (const QJsonValue& entry : value.toArray()) {
        out.append(addressFrom(entry));
    }
    return out;
}

QString writeAtomically(const QString& path, const QByteArray& bytes) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        return file.errorString();
    }
    return QString();
}

// Sortable by time, unique across instances.
QString newId() {
    return QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd-HHmmss-zzz")) + u'-' +
           QUuid::createUuid().toString(QUuid::WithoutBraces).left(8);
}

}  // namespace

FeedbackMailer::FeedbackMailer(FeedbackData data, pkg_platform::SmtpSettings settings,
                               QString outboxFolder, QObject* parent)
    : QObject(parent),
      data_(std::move(data)),
      settings_(std::move(settings)),
      outboxFolder_(std::move(outboxFolder)) {}

// Replies still under way go with the client; their locks are released here.
FeedbackMailer::~FeedbackMailer() = default;

QString FeedbackMailer::defaultOutboxFolder() {
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) +
           QStringLiteral("/outbox");
}

QString FeedbackMailer::path(const QString& id, const QString& suffix) const {
    return QDir(outboxFolder_).filePath(id + suffix);
}

std::unique_ptr<QLockFile> FeedbackMailer::lockFor(const QString& id) const {
    auto lock = std::make_unique<QLockFile>(path(id, QStringLiteral(".lock")));
    // Only a lock whose process has ended is stale, however long a send takes.
    lock->setStaleLockTime(0);
    if (!lock->tryLock(0)) {
        return nullptr;
    }
    return lock;
}

// The screenshot first, then the message, which marks the mail as kept.
QString FeedbackMailer::keep(const QString& id, const MailMessage& message) const {
    QJsonObject record{{"from", toJson(message.from)}, {"to", toJson(message.to)},
                       {"cc", toJson(message.cc)},     {"subject", message.subject},
                       {"textBody", message.textBody}, {"htmlBody", message.htmlBody}};
    if (!message.attachments.isEmpty()) {
        const pkg_platform::MailAttachment& a = message.attachments.first();
        record.insert("attachment", QJsonObject{{"contentType", a.contentType},
                                                {"fileName", a.fileName},
                                                {"contentId", a.contentId}});
        const QString error = writeAtomically(path(id, kPng), a.data);
        if (!error.isEmpty()) {
            return error;
        }
    }
    // Small parts after the screenshot (the system details) go into the record itself.
    QJsonArray more;
    for (qsizetype i = 1; i < message.attachments.size(); ++i) {
        const pkg_platform::MailAttachment& a = message.attachments.at(i);
        more.append(QJsonObject{{"contentType", a.contentType},
                                {"fileName", a.fileName},
                                {"contentId", a.contentId},
                                {"data", QString::fromLatin1(a.data.toBase64())}});
    }
    if (!more.isEmpty()) {
        record.insert("moreAttachments", more);
    }
    return writeAtomically(path(id, kJson), QJsonDocument(record).toJson());
}

std::optional<MailMessage> FeedbackMailer::load(const QString& id, QString* error) const {
    QFile file(path(id, kJson));
    if (!file.open(QIODevice::ReadOnly)) {
        *error = file.errorString();
        return std::nullopt;
    }
    QJsonParseError parseError;
    const QJsonObject record = QJsonDocument::fromJson(file.readAll(), &parseError).object();
    if (parseError.error != QJsonParseError::NoError) {
        *error =
            QStringLiteral("The kept mail %1 is damaged: %2").arg(id, parseError.errorString());
        return std::nullopt;
    }
    MailMessage message;
    message.from = addressFrom(record["from"]);
    message.to = addressesFrom(record["to"]);
    message.cc = addressesFrom(record["cc"]);
    message.subject = record["subject"].toString();
    message.textBody = record["textBody"].toString();
    message.htmlBody = record["htmlBody"].toString();
    if (record.contains("attachment")) {
        const QJsonObject a = record["attachment"].toObject();
        QFile png(path(id, kPng));
        if (!png.open(QIODevice::ReadOnly)) {
            *error = QStringLiteral("The screenshot of the kept mail %1 cannot be read: %2")
                         .arg(id, png.errorString());
            return std::nullopt;
        }
        message.attachments = {{png.readAll(), a["contentType"].toString(),
                                a["fileName"].toString(), a["contentId"].toString()}};
    }
    for (const QJsonValue& more : record["moreAttachments"].toArray()) {
        message.attachments.append(pkg_platform::MailAttachment{
            QByteArray::fromBase64(more["data"].toString().toLatin1()),
            more["contentType"].toString(), more["fileName"].toString(),
            more["contentId"].toString()});
    }
    return message;
}

QString FeedbackMailer::send(const pkg_core::ZMBuildVersion& version, const QString& text,
                             const QByteArray& png, Callback done,
                             const std::optional<QString>& diagnostics) {
    const MailMessage message = report_mail::feedbackMail(data_, version, text, png, diagnostics);
    const QString id = newId();
    std::unique_ptr<QLockFile> lock;
    QString error;
    if (!QDir().mkpath(outboxFolder_)) {
        error = QStringLiteral("Cannot create %1").arg(outboxFolder_);
    } else if (!(lock = lockFor(id))) {
        error = QStringLiteral("Cannot lock a new mail in %1").arg(outboxFolder_);
    } else {
        error = keep(id, message);
    }
    if (!error.isEmpty()) {
        // Still sent; only a failure of this send would lose it now.
        qDebug().noquote() << "Feedback not kept in the outbox:" << error;
        forget(id);
        unkept_.insert({id, message});
    }
    start(id, std::move(lock), message, std::move(done));
    return id;
}

void FeedbackMailer::retry(const QString& id, Callback done) {
    if (auto it = inFlight_.find(id); it != inFlight_.end()) {
        if (done) {
            it->second.callbacks.push_back(std::move(done));
        }
        return;
    }
    if (auto it = unkept_.find(id); it != unkept_.end()) {
        unkeptRefusals_.erase(id);
        start(id, nullptr, it->second, std::move(done));
        return;
    }
    auto report = [&done, &id](bool ok, const QString& text) {
        if (done) {
            done({id, ok, text});
        }
    };
    std::unique_ptr<QLockFile> lock;
    if (QFile::exists(path(id, kJson)) && !(lock = lockFor(id))) {
        report(false, QStringLiteral("The mail is being sent by another instance"));
        return;
    }
    // Checked under the lock: another instance may have sent it meanwhile.
    if (!QFile::exists(path(id, kJson))) {
        report(true, QStringLiteral("The mail has been sent already"));
        return;
    }
    QString error;
    const std::optional<MailMessage> message = load(id, &error);
    if (!message) {
        report(false, error);
        return;
    }
    // Asked for by the user: a refusal no longer holds the mail back.
    QFile::remove(path(id, kRefused));
    start(id, std::move(lock), *message, std::move(done));
}

void FeedbackMailer::retryOutbox() {
    for (const auto& [id, message] : unkept_) {
        if (inFlight_.count(id) == 0 && unkeptRefusals_.count(id) == 0) {
            start(id, nullptr, message, outboxDone_);
        }
    }
    removeOrphans();
    for (const QString& id : outbox()) {
        if (inFlight_.count(id) != 0) {
            continue;
        }
        std::unique_ptr<QLockFile> lock = lockFor(id);
        // Another instance is sending it, or it went while we listed; a refused mail waits
        // for the user.
        if (!lock || !QFile::exists(path(id, kJson)) || QFile::exists(path(id, kRefused))) {
            continue;
        }
        QString error;
        const std::optional<MailMessage> message = load(id, &error);
        if (!message) {
            qDebug().noquote() << "Message not sent:" << error;
            continue;
        }
        start(id, std::move(lock), *message, outboxDone_);
    }
}

void FeedbackMailer::retryWaiting(const Callback& done) {
    for (const QString& id : waiting()) {
        retry(id, done);
    }
}

QStringList FeedbackMailer::outbox() const {
    QStringList ids;
    const QStringList files =
        QDir(outboxFolder_).entryList({QStringLiteral("*") + kJson}, QDir::Files, QDir::Name);
    for (const QString& file : files) {
        ids << file.chopped(kJson.size());
    }
    return ids;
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

bool FeedbackMailer::isRefused(const QString& id) const {
    return unkeptRefusals_.count(id) != 0 || QFile::exists(path(id, kRefused));
}

QString FeedbackMailer::refusal(const QString& id) const {
    if (auto it = unkeptRefusals_.find(id); it != unkeptRefusals_.end()) {
        return it->second;
    }
    QFile file(path(id, kRefused));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

void FeedbackMailer::start(const QString& id, std::unique_ptr<QLockFile> lock,
                           const MailMessage& message, Callback done) {
    InFlight& entry = inFlight_[id];
    entry.lock = std::move(lock);
    entry.message = message;
    if (done) {
        entry.callbacks.push_back(std::move(done));
    }
    queue_.push_back(id);
    sendNext();
    emit waitingChanged();
}

// One mail at a time: a relay that struggles is not handed them all at once.
void FeedbackMailer::sendNext() {
    if (!sending_.isEmpty() || queue_.empty()) {
        return;
    }
    sending_ = queue_.front();
    queue_.pop_front();
    const QString id = sending_;
    client_.send(settings_, inFlight_.at(id).message)
        ->onFinished(this, [this, id](pkg_platform::SmtpReply& r) { onSent(id, r); });
}

void FeedbackMailer::onSent(const QString& id, const pkg_platform::SmtpReply& reply) {
    const bool ok = reply.succeeded();
    const bool refused = !ok && reply.isPermanentFailure();
    const QString text = ok ? reply.report() : refused ? reply.relayAnswer() : reply.errorText();
    if (ok) {
        qDebug().noquote() << text;
        forget(id);
        unkept_.erase(id);
        unkeptRefusals_.erase(id);
    } else {
        qDebug().noquote() << QStringLiteral("Message not sent: ") + text;
        if (refused) {
            markRefused(id, text);
        }
    }
    sending_.clear();
    auto node = inFlight_.extract(id);
    // Released only once the kept files are gone: no other instance can pick the mail up.
    node.mapped().lock.reset();
    for (const Callback& done : node.mapped().callbacks) {
        done({id, ok, text, refused});
    }
    emit finished(id, ok, text);
    if (ok) {
        retryOutbox();
    } else {
        emit waitingChanged();
    }
    sendNext();
}

void FeedbackMailer::markRefused(const QString& id, const QString& answer) {
    if (unkept_.count(id) != 0) {
        unkeptRefusals_[id] = answer;
        return;
    }
    const QString error = writeAtomically(path(id, kRefused), answer.toUtf8());
    if (!error.isEmpty()) {
        qDebug().noquote() << "Refusal not kept in the outbox:" << error;
    }
}

// The message first: without it the mail no longer counts as kept.
void FeedbackMailer::forget(const QString& id) {
    QFile::remove(path(id, kJson));
    QFile::remove(path(id, kPng));
    QFile::remove(path(id, kRefused));
}

// Screenshots and refusals left by an instance that stopped between removing or writing
// the files of a mail.
void FeedbackMailer::removeOrphans() {
    for (const QString& suffix : {kPng, kRefused}) {
        const QStringList files =
            QDir(outboxFolder_).entryList({QStringLiteral("*") + suffix}, QDir::Files, QDir::Name);
        for (const QString& file : files) {
            const QString id = file.chopped(suffix.size());
            if (inFlight_.count(id) != 0 || QFile::exists(path(id, kJson))) {
                continue;
            }
            if (std::unique_ptr<QLockFile> lock = lockFor(id)) {
                if (!QFile::exists(path(id, kJson))) {
                    QFile::remove(path(id, suffix));
                }
            }
        }
    }
}

}  // namespace skarvel
