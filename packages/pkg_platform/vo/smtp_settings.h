#pragma once

#include <QString>

namespace pkg_platform {

// Where and how a mail is sent. The connection is always upgraded with STARTTLS (no
// implicit TLS, no plain fallback), the certificate is verified, there is no login.
struct SmtpSettings {
    QString host;
    int port = 25;
    // File of trusted certificate authorities; empty for the system's.
    QString caFile;
    // Longest wait for each reply of the relay (whole seconds, rounded up) and for the
    // connection itself.
    int replyTimeoutMs = 10000;
    // Longest time in which no byte of the mail moves (a relay that stops reading during
    // DATA); 0 for no bound.
    int stallTimeoutMs = 30000;
};

}  // namespace pkg_platform
