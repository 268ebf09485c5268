#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

namespace pkg_platform {

struct MailAddress {
    QString address;
    // Shown before the address in the header; empty for the bare address.
    QString displayName;
};

struct MailAttachment {
    QByteArray data;
    QString contentType;  // "image/png"
    QString fileName;     // "screenshot.png"
    QString contentId;    // with the angle brackets: "<screenshot@1.0>"; empty for none
};

// One mail as data. Bodies travel as given (line breaks included, CR LF expected); an empty
// htmlBody sends the plain text alone inside the mixed part.
struct MailMessage {
    MailAddress from;
    QList<MailAddress> to;
    QList<MailAddress> cc;
    QString subject;
    QString textBody;
    QString htmlBody;
    QList<MailAttachment> attachments;
};

}  // namespace pkg_platform
