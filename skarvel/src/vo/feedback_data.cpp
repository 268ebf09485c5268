#include "vo/feedback_data.h"

#include "skarvel_build_settings.h"

namespace skarvel {

FeedbackData::FeedbackData(QString sender, QString recipient, QStringList copyRecipients)
    : sender_(std::move(sender)),
      recipient_(std::move(recipient)),
      copyRecipients_(std::move(copyRecipients)) {}

FeedbackData FeedbackData::fromBuildSettings() {
    return FeedbackData(
        QString::fromUtf8(build_settings::kMailFrom), QString::fromUtf8(build_settings::kMailTo),
        {QString::fromUtf8(build_settings::kMailCc1), QString::fromUtf8(build_settings::kMailCc2)});
}

pkg_platform::SmtpSettings programSmtpSettings() {
    pkg_platform::SmtpSettings settings;
    settings.host = QString::fromUtf8(build_settings::kSmtpHost);
    settings.port = build_settings::kSmtpPort;
    settings.caFile.clear();
    settings.replyTimeoutMs = 10000;
    return settings;
}

}  // namespace skarvel
