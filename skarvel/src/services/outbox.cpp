/*
 * Stores each mail as a few files that share one id and differ only in suffix. Writing turns a
 * message into a JSON record, with the first attachment in a file of its own, and reading reverses
 * that. Each public method that takes an id checks its form before a path is built from it.
 * Writing methods return an empty string for success and the reason otherwise. Reading, writing
 * and removing take no lock themselves, so a caller that needs a mail to itself must hold its lock
 * around them.
 */
#include "services/outbox.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStandardPaths>
#include <QUuid>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "pkg_core/utils/regular_file.h"
#include "pkg_platform/services/smtp_client.h"

namespace skarvel {

using pkg_platform::MailAddress;
using pkg_platform::MailAttachment;
using pkg_platform::MailMessage;

namespace {

// Each suffix includes its dot, so chopping the suffix's length off a file name leaves the bare
// id.
const QString kJson = QStringLiteral(".json");
const QString kPng = QStringLiteral(".png");
const QString kRefused = QStringLiteral(".refused");
const QString kLock = QStringLiteral(".lock");

// Not following links: what counts is the entry in the outbox itself.
bool isRegularFile(const QString& path) {
    struct stat status {};
    // lstat describes a link itself, so a link fails S_ISREG even when it points to a regular
    // file. A missing entry makes the call fail and counts as no.
    return ::lstat(QFile::encodeName(path).constData(), &status) == 0 && S_ISREG(status.st_mode);
}

// Reads a file of the outbox: a regular file, not a link, never more than maxBytes.
QString readFile(const QString& path, qint64 maxBytes, QByteArray* bytes) {
    return pkg_core::readRegularFile(path, maxBytes, bytes, pkg_core::Links::refuse);
}

// QSaveFile writes to a temporary file and renames it over path in commit, so a reader finds the
// old content or the new, never a part. On failure the destination keeps what it had.
QString writeAtomically(const QString& path, const QByteArray& bytes) {
    QSaveFile file(path);
    // A short write must stop here, before commit puts a truncated file in place.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        return file.errorString();
    }
    return QString();
}

QJsonObject toJson(const MailAddress& address) {
    return {{"address", address.address}, {"displayName", address.displayName}};
}

MailAddress addressFrom(const QJsonValue& value) {
    // A missing key or a value that is not a string gives an empty string, not an error; read
    // tests the sender for that.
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
    // Anything but an array counts as an empty list, which read sees as having no recipient.
    for (const QJsonValue& entry : value.toArray()) {
        out.append(addressFrom(entry));
    }
    return out;
}

}  // namespace

Outbox::Outbox(QString folder) : folder_(std::move(folder)) {}

QString Outbox::defaultFolder() {
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) +
           QStringLiteral("/outbox");
}

QString Outbox::newId() {
    // UTC and fixed-width fields make the order of names the order of time, also when the clocks
    // change; ids relies on this. The random digits part mails made in the same millisecond.
    return QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd-HHmmss-zzz")) + u'-' +
           QUuid::createUuid().toString(QUuid::WithoutBraces).left(8);
}

bool Outbox::isId(const QString& text) {
    // An accepted id holds neither a slash nor a dot, so with a suffix added it cannot lead out of
    // the folder.
    static const QRegularExpression pattern(QStringLiteral("^\\d{8}-\\d{6}-\\d{3}-[0-9a-f]{8}$"));
    return pattern.match(text).hasMatch();
}

QString Outbox::path(const QString& id, const QString& suffix) const {
    return QDir(folder_).filePath(id + suffix);
}

QString Outbox::makeFolder() const {
    // mkpath also creates missing parents and succeeds when the folder is already there, so
    // repeated calls do no harm.
    return QDir().mkpath(folder_) ? QString() : QStringLiteral("Cannot create %1").arg(folder_);
}

Outbox::Lock Outbox::lock(const QString& id) const {
    if (!isId(id)) {
        return nullptr;
    }
    const QString lockPath = path(id, kLock);
    // Anything but a regular file there is no lock of ours: it is never opened, and the mail
    // waits.
    struct stat status {};
    if (::lstat(QFile::encodeName(lockPath).constData(), &status) == 0 &&
        !S_ISREG(status.st_mode)) {
        return nullptr;
    }
    auto lock = std::make_unique<QLockFile>(lockPath);
    // Zero switches off expiry by age. With QLockFile's default of 30 seconds, a slow send could
    // lose its lock to another instance.
    lock->setStaleLockTime(0);
    // A zero timeout means no waiting: a held lock gives null at once and the caller is not
    // blocked.
    if (!lock->tryLock(0)) {
        return nullptr;
    }
    // The caller owns the lock. Destroying it releases it and deletes the .lock file, which is why
    // remove leaves that file alone.
    return lock;
}

// The screenshot first, then the message, which marks the mail as kept.
QString Outbox::write(const QString& id, const MailMessage& message) const {
    if (!isId(id)) {
        return QStringLiteral("Not a mail's name: %1").arg(id);
    }
    QJsonObject record{{"from", toJson(message.from)}, {"to", toJson(message.to)},
                       {"cc", toJson(message.cc)},     {"subject", message.subject},
                       {"textBody", message.textBody}, {"htmlBody", message.htmlBody}};
    if (!message.attachments.isEmpty()) {
        const MailAttachment& a = message.attachments.first();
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
    // Starts at 1 because attachment 0 already has its own file.
    for (qsizetype i = 1; i < message.attachments.size(); ++i) {
        const MailAttachment& a = message.attachments.at(i);
        // JSON cannot hold raw bytes, so the data is stored as Base64, 4 characters for every 3
        // bytes. The bound in read applies to this larger form: 16 MiB of record hold less than 12
        // MiB of data.
        more.append(QJsonObject{{"contentType", a.contentType},
                                {"fileName", a.fileName},
                                {"contentId", a.contentId},
                                {"data", QString::fromLatin1(a.data.toBase64())}});
    }
    if (!more.isEmpty()) {
        record.insert("moreAttachments", more);
    }
    // If this fails for a new mail, its stored screenshot stays behind alone; ids does not list
    // it, and removeOrphans can delete it later.
    return writeAtomically(path(id, kJson), QJsonDocument(record).toJson());
}

// Sets *error on each failing path and leaves it untouched on success; error must not be null. A
// message is returned only when all its parts could be read.
std::optional<MailMessage> Outbox::read(const QString& id, QString* error) const {
    QByteArray bytes;
    if (!isId(id)) {
        *error = QStringLiteral("Not a mail's name: %1").arg(id);
        return std::nullopt;
    }
    if (const QString problem = readFile(path(id, kJson), kMaxRecordBytes, &bytes);
        !problem.isEmpty()) {
        *error = QStringLiteral("The kept mail %1 cannot be read: %2").arg(id, problem);
        return std::nullopt;
    }
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &parseError);
    if (parseError.error != QJsonParseError::NoError) {
        *error =
            QStringLiteral("The kept mail %1 is damaged: %2").arg(id, parseError.errorString());
        return std::nullopt;
    }
    const QJsonObject record = document.object();
    MailMessage message;
    message.from = addressFrom(record["from"]);
    message.to = addressesFrom(record["to"]);
    message.cc = addressesFrom(record["cc"]);
    // object() gives an empty object when the document is an array, so a file holding just []
    // parses without error and is caught here. Recipients in either list are enough.
    if (!document.isObject() || message.from.address.isEmpty() ||
        (message.to.isEmpty() && message.cc.isEmpty())) {
        *error =
            QStringLiteral("The kept mail %1 is damaged: it has no sender or no recipient").arg(id);
        return std::nullopt;
    }
    // Missing texts are tolerated and read as empty, unlike a missing sender.
    message.subject = record["subject"].toString();
    message.textBody = record["textBody"].toString();
    message.htmlBody = record["htmlBody"].toString();
    // The record decides whether a screenshot is due. Once it names one, a missing .png fails the
    // read, so the mail does not go out without its picture.
    if (record.contains("attachment")) {
        const QJsonObject a = record["attachment"].toObject();
        QByteArray png;
        if (const QString problem = readFile(path(id, kPng), kMaxScreenshotBytes, &png);
            !problem.isEmpty()) {
            *error = QStringLiteral("The screenshot of the kept mail %1 cannot be read: %2")
                         .arg(id, problem);
            return std::nullopt;
        }
        message.attachments = {{png, a["contentType"].toString(), a["fileName"].toString(),
                                a["contentId"].toString()}};
    }
    // Without this key the array is empty and nothing is added. Appending restores the order that
    // write saw: the screenshot first, then the others.
    for (const QJsonValue& more : record["moreAttachments"].toArray()) {
        message.attachments.append(
            MailAttachment{QByteArray::fromBase64(more["data"].toString().toLatin1()),
                           more["contentType"].toString(), more["fileName"].toString(),
                           more["contentId"].toString()});
    }
    return message;
}

QStringList Outbox::ids() const {
    QStringList ids;
    // Without QDir::System: no FIFOs, sockets or devices.
    const QStringList files = QDir(folder_).entryList({QStringLiteral("*") + kJson},
                                                      QDir::Files | QDir::NoSymLinks, QDir::Name);
    for (const QString& file : files) {
        const QString id = file.chopped(kJson.size());
        // Other .json files may lie in the folder; they are skipped, not reported.
        if (isId(id)) {
            ids << id;
        }
    }
    return ids;
}

bool Outbox::contains(const QString& id) const {
    return isId(id) && isRegularFile(path(id, kJson));
}

void Outbox::remove(const QString& id) const {
    if (!isId(id)) {
        return;
    }
    // If the program stops after this step, only side files remain, which removeOrphans can clear.
    // In the reverse order a record could outlive its screenshot, and read would then reject it.
    QFile::remove(path(id, kJson));
    QFile::remove(path(id, kPng));
    QFile::remove(path(id, kRefused));
}

bool Outbox::isRefused(const QString& id) const {
    return isId(id) && isRegularFile(path(id, kRefused));
}

QString Outbox::refusal(const QString& id) const {
    QByteArray bytes;
    // A mark that cannot be read gives an empty text too, so ask isRefused, not this text, whether
    // the mail is refused.
    if (!isRefused(id) || !readFile(path(id, kRefused), kMaxRefusalBytes, &bytes).isEmpty()) {
        return QString();
    }
    // Kept by an older version, or changed since: shown only as the relay's words may be.
    return pkg_platform::printableRelayText(QString::fromUtf8(bytes));
}

QString Outbox::markRefused(const QString& id, const QString& answer) const {
    if (!isId(id)) {
        return QStringLiteral("Not a mail's name: %1").arg(id);
    }
    // The file's presence is the mark, so even an empty answer marks the mail as refused.
    return writeAtomically(path(id, kRefused), pkg_platform::printableRelayText(answer).toUtf8());
}

void Outbox::clearRefusal(const QString& id) const {
    if (isId(id)) {
        QFile::remove(path(id, kRefused));
    }
}

void Outbox::removeOrphans(const std::function<bool(const QString&)>& busy) const {
    for (const QString& suffix : {kPng, kRefused}) {
        const QStringList files = QDir(folder_).entryList(
            {QStringLiteral("*") + suffix}, QDir::Files | QDir::NoSymLinks, QDir::Name);
        for (const QString& file : files) {
            const QString id = file.chopped(suffix.size());
            // busy spares the mails the caller is working on, and contains those whose record
            // exists; only the rest are worth a lock.
            if (!isId(id) || busy(id) || contains(id)) {
                continue;
            }
            // Under the lock: another instance may be writing this mail now.
            if (Lock held = lock(id); held && !contains(id)) {
                // The second contains catches a record written between the first test and the
                // lock. held lives to the end of this if, so the file is deleted while the lock is
                // still held.
                QFile::remove(path(id, suffix));
            }
        }
    }
}

}  // namespace skarvel
