/*
 * Builds the feedback mail and the error report mail from the addresses in FeedbackData and a
 * version record. Both share the addressing step, the subject and an opening line naming program,
 * user, host and platform. Each carries its content twice, as plain text and as HTML, and variable
 * text is escaped before it enters the HTML. Nothing is sent or stored here; the result is a plain
 * value.
 */
#include "services/report_mail.h"

#include <QStringList>

#include "pkg_core_ui/utils/platform_util.h"
#include "services/diagnostics.h"
#include "skarvel_build_settings.h"

namespace skarvel::report_mail {

namespace {

const QString kCrLf = QStringLiteral("\r\n");

void address(pkg_platform::MailMessage& message, const FeedbackData& data,
             const pkg_core::ZMBuildVersion& version) {
    message.from = {data.sender(), version.name()};
    // The outer braces are the list, the inner ones its single address, with an empty display
    // name.
    message.to = {{data.recipient(), QString()}};
    for (const QString& copy : data.copyRecipients()) {
        message.cc.append({copy, QString()});
    }
    message.subject = subject(version);
}

// Each line of text escaped and wrapped in its own paragraph, one per line.
QString paragraphs(const QString& text) {
    QStringList wrapped;
    // Empty pieces are kept, so blank lines survive as empty paragraphs and an empty text still
    // gives one.
    for (const QString& piece : text.split(u'\n')) {
        wrapped << QStringLiteral("<p>") + piece.toHtmlEscaped() + QStringLiteral("</p>");
    }
    return wrapped.join(u'\n');
}

}  // namespace

pkg_core::ZMBuildVersion programBuildVersion() {
    // All four arguments are strings matched by position, so swapping two would still compile.
    return pkg_core::ZMBuildVersion(QString::fromUtf8(build_settings::kPackageName),
                                    QString::fromUtf8(build_settings::kBuildText),
                                    QString::fromUtf8(build_settings::kRevisionText),
                                    QString::fromUtf8(build_settings::kVersionText));
}

QString logHeader(const pkg_core::ZMBuildVersion& version) {
    using pkg_core_ui::PlatformUtil;
    // An unknown user becomes "--", which keeps the shape of the line the same.
    return version.name() + u'/' + version.versionNumber() + u'/' +
           PlatformUtil::username().value_or(QStringLiteral("--")) + u'@' +
           PlatformUtil::hostName() + QStringLiteral(" (") + PlatformUtil::platformName() + u')';
}

QString subject(const pkg_core::ZMBuildVersion& version) {
    return QStringLiteral("[FEEDBACK] ") + version.name() + u' ' + version.versionNumber();
}

QString htmlText(const QString& text) {
    // Escaping must come first; done later, it would turn the inserted <br> into visible text.
    QString escaped = text.toHtmlEscaped();
    // The pair goes before the single characters, or one CR LF would become two breaks.
    escaped.replace(QStringLiteral("\r\n"), QStringLiteral("<br>"));
    escaped.replace(u'\n', QStringLiteral("<br>"));
    escaped.replace(u'\r', QStringLiteral("<br>"));
    return escaped;
}

pkg_platform::MailMessage feedbackMail(const FeedbackData& data,
                                       const pkg_core::ZMBuildVersion& version, const QString& text,
                                       const QByteArray& png,
                                       const std::optional<QString>& systemDetails) {
    pkg_platform::MailMessage message;
    address(message, data, version);
    const QString header = logHeader(version);
    message.textBody = header + kCrLf + kCrLf + text + kCrLf;
    message.htmlBody = QStringLiteral("<p>") + htmlText(header) + QStringLiteral("</p><p></p><p>") +
                       htmlText(text) +
                       QStringLiteral(
                           "</p><p></p><p><img src=\"cid:screenshot@1.0\" "
                           "alt=\"screenshot\"/></p>");
    // The content id has angle brackets here and none in the cid: link above, so change both
    // together. The screenshot must stay first, because Outbox::write stores the first attachment
    // as the .png.
    message.attachments = {{png, QStringLiteral("image/png"), QStringLiteral("screenshot.png"),
                            QStringLiteral("<screenshot@1.0>")}};
    if (systemDetails) {
        // The content id is empty because the HTML body does not refer to this part.
        message.attachments.append(pkg_platform::MailAttachment{
            diagnostics::attachment(*systemDetails), QStringLiteral("text/plain; charset=UTF-8"),
            QStringLiteral("diagnostics.txt"), QString()});
    }
    return message;
}

pkg_platform::MailMessage errorReportMail(const FeedbackData& data,
                                          const pkg_core::ZMBuildVersion& version,
                                          const pkg_core_ui::ZMErrorDetails& details) {
    pkg_platform::MailMessage message;
    address(message, data, version);
    const QString header = logHeader(version);
    const QString stack = details.stackTrace.value_or(QStringLiteral("null"));
    message.textBody = header + kCrLf + kCrLf + details.exception + kCrLf + stack + kCrLf;
    // Exception and stack go through paragraphs, which gives each line its own <p>, while the
    // header goes through htmlText and stays in one.
    message.htmlBody = QStringLiteral("<p>") + htmlText(header) + QStringLiteral("</p><p></p>") +
                       paragraphs(details.exception) + QStringLiteral("<p></p>") +
                       paragraphs(stack) + QStringLiteral("<p></p>");
    return message;
}

}  // namespace skarvel::report_mail
