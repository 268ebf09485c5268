#pragma once

#include <functional>

#include "pkg_platform/vo/smtp_settings.h"

class QObject;

namespace skarvel {

// The relay of this build: its host and port, the system's certificate authorities, ten
// seconds per reply; dart_zm.env (the working folder or above, as for the repository
// address) may name another relay with SMTP_HOST, SMTP_PORT and SMTP_CA_FILE (authorities
// trusted in addition to the system's; a relative path is taken from the file's folder).
// A bad value, or a file that cannot be read, makes settings whose sends fail with the
// reason. Reads the file at each call, so the mailers call it for each send, off the UI
// thread.
pkg_platform::SmtpSettings programSmtpSettings();

// Where a mailer gets the settings of each send.
using SmtpSettingsSource = std::function<pkg_platform::SmtpSettings()>;

// Runs source on a pool thread and hands its settings to done on context's thread; nothing
// runs when context goes first. A source that throws gives settings whose send fails with
// the reason.
void readSmtpSettings(QObject* context, const SmtpSettingsSource& source,
                      std::function<void(const pkg_platform::SmtpSettings&)> done);

}  // namespace skarvel
