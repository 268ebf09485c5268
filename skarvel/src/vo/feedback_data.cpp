/*
 * Bundles the addresses of a mail; the build's constants are decoded as UTF-8, and the two copy
 * addresses become a two-entry list in their order.
 */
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

}  // namespace skarvel
