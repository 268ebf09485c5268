#pragma once

#include <QObject>
#include <QSet>
#include <QString>

#include "pkg_core/vo/zm_build_version.h"
#include "pkg_core_ui/errors/zm_error_hook.h"
#include "pkg_platform/services/smtp_client.h"
#include "services/smtp_settings_reader.h"
#include "vo/feedback_data.h"

namespace skarvel {

// Mails error reports without waiting for the relay, within limits, so that an error that
// repeats on every frame cannot flood the recipients: the same error (text and stack) goes
// once per run, and at most kMaxReportsPerRun reports go in all. Each goes with the relay's
// settings as they are when it goes.
class ErrorReportMailer : public QObject {
    Q_OBJECT

public:
    static constexpr int kMaxReportsPerRun = 20;

    enum class Decision {
        Sent,          // the send has started
        Repeated,      // the same error went already
        LimitReached,  // the first report over the limit: say so once
        Suppressed,    // over the limit, said already
    };

    // settings is called on a pool thread for every send.
    explicit ErrorReportMailer(SmtpSettingsSource settings, QObject* parent = nullptr);
    // The same settings for every send.
    explicit ErrorReportMailer(pkg_platform::SmtpSettings settings, QObject* parent = nullptr);

    Decision report(const FeedbackData& data, const pkg_core::ZMBuildVersion& version,
                    const pkg_core_ui::ZMErrorDetails& details);

    // Reports whose send has started in this run.
    int sentCount() const { return sentCount_; }

signals:
    // A send has ended; the console has the outcome already.
    void finished(bool succeeded, const QString& text);

private:
    SmtpSettingsSource settings_;
    pkg_platform::SmtpClient client_;
    QSet<QString> reported_;
    int sentCount_ = 0;
    bool limitAnnounced_ = false;
};

}  // namespace skarvel
