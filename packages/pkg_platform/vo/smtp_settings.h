#pragma once

#include <QString>
#include <QtGlobal>

namespace pkg_platform {

// An organisation's authorities fit in a few kilobytes; anything larger is not such a file.
inline constexpr qint64 kMaxAuthoritiesBytes = 1024 * 1024;

// Where and how a mail is sent. The connection is always upgraded with STARTTLS (no
// implicit TLS, no plain fallback), the certificate is verified, there is no login.
struct SmtpSettings {
    QString host;
    int port = 25;
    // A PEM file of certificate authorities trusted in addition to the system's (an
    // organisation's own authority); empty for the system's alone. Read at each send; only a
    // regular file (or a link to one) of at most kMaxAuthoritiesBytes is used.
    QString caFile;
    // Longest wait for each reply of the relay (whole seconds, rounded up) and for the
    // connection itself.
    int replyTimeoutMs = 10000;
    // Longest time in which no byte of the mail moves (a relay that stops reading during
    // DATA); 0 for no bound.
    int stallTimeoutMs = 30000;
    // Why these settings cannot be used (a bad value where they were read); every send
    // with them fails with this text.
    QString problem;
};

}  // namespace pkg_platform
