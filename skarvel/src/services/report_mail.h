#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

#include "pkg_core/vo/zm_build_version.h"
#include "pkg_core_ui/errors/zm_error_hook.h"
#include "pkg_platform/vo/mail_message.h"
#include "vo/feedback_data.h"

namespace skarvel {

// The composition of the feedback and error report mails. Pure functions of their
// arguments and of the user and host names of PlatformUtil.
namespace report_mail {

// This program's own version record, as the build set it.
pkg_core::ZMBuildVersion programBuildVersion();

// "skarvel/1.1.19/<user or -->@<host> (macos)".
QString logHeader(const pkg_core::ZMBuildVersion& version);

// "[FEEDBACK] skarvel 1.1.19", for both kinds of mail.
QString subject(const pkg_core::ZMBuildVersion& version);

// Text for an HTML body: markup characters escaped, each line break (CR LF, LF or CR) a
// <br>, so the text shows as typed and never as markup.
QString htmlText(const QString& text);

// The feedback mail: bodies with CR LF, the screenshot attached as "screenshot.png" with
// the content id the HTML body shows it by; with the user's consent the system details as a
// third part, "diagnostics.txt" (UTF-8 text, CR LF).
pkg_platform::MailMessage feedbackMail(const FeedbackData& data,
                                       const pkg_core::ZMBuildVersion& version, const QString& text,
                                       const QByteArray& png,
                                       const std::optional<QString>& systemDetails = std::nullopt);

// The error report mail: the error's and the stack's lines, "null" for a missing stack.
pkg_platform::MailMessage errorReportMail(const FeedbackData& data,
                                          const pkg_core::ZMBuildVersion& version,
                                          const pkg_core_ui::ZMErrorDetails& details);

}  // namespace report_mail

}  // namespace skarvel
