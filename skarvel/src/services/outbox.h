#pragma once

#include <QLockFile>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

#include "pkg_platform/vo/mail_message.h"

namespace skarvel {

// The feedback mails kept in one folder until the relay has them. A mail is <id>.json, the
// message, which alone makes the mail kept, with <id>.png beside it, the screenshot; a mail
// the relay refused for good has <id>.refused, the relay's answer; <id>.lock is held while an
// instance sends it. Only regular files with an id for a name count: links, FIFOs and other
// names are never opened, listed or sent. Files are written atomically and read within a
// bound. It holds nothing but the folder's path, so any thread may use it.
class Outbox {
public:
    using Lock = std::unique_ptr<QLockFile>;

    // A message with the system details is a few hundred kilobytes.
    static constexpr qint64 kMaxRecordBytes = 16 * 1024 * 1024;
    // A screenshot of a large window at three times its size.
    static constexpr qint64 kMaxScreenshotBytes = 256 * 1024 * 1024;
    static constexpr qint64 kMaxRefusalBytes = 64 * 1024;

    explicit Outbox(QString folder);

    // <the program's data folder>/outbox.
    static QString defaultFolder();
    const QString& folder() const { return folder_; }

    // A new id, sortable by time and unique across instances: "20260929-054652-123-1a2b3c4d".
    static QString newId();
    static bool isId(const QString& text);

    // Creates the folder; empty, or why not.
    QString makeFolder() const;

    // The lock of the mail id, or null while another instance (in this process or another)
    // holds it, or when it cannot be made. Only a lock whose process has ended is taken over,
    // however long a send takes.
    Lock lock(const QString& id) const;

    // Keeps message as id: the screenshot (its first attachment) first, then the message with
    // the other attachments, which marks the mail as kept. Empty, or why not.
    QString write(const QString& id, const pkg_platform::MailMessage& message) const;
    // The kept mail id; nullopt with *error when it is missing, cannot be read, is damaged or
    // is no mail.
    std::optional<pkg_platform::MailMessage> read(const QString& id, QString* error) const;
    // The ids of the kept mails, oldest first.
    QStringList ids() const;
    bool contains(const QString& id) const;
    // The message first: without it the mail no longer counts as kept.
    void remove(const QString& id) const;

    bool isRefused(const QString& id) const;
    // The relay's answer as it may be shown; empty when the mail is not refused.
    QString refusal(const QString& id) const;
    // Empty, or why the mark could not be written.
    QString markRefused(const QString& id, const QString& answer) const;
    void clearRefusal(const QString& id) const;

    // Screenshots and refusal marks whose message is gone, left by an instance that stopped
    // between writing or removing the files of a mail; those of busy ids and of mails another
    // instance holds stay.
    void removeOrphans(const std::function<bool(const QString&)>& busy) const;

private:
    QString path(const QString& id, const QString& suffix) const;

    QString folder_;
};

}  // namespace skarvel
