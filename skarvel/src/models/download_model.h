#pragma once

#include <QPointer>
#include <QString>

#include <functional>

#include "pkg_platform/services/http_client.h"
#include "pkg_state_management/models/zm_change_notifier.h"

namespace skarvel {

// One tile's installer download: streams the installer into the Downloads folder and tells
// whether a transfer is under way and how far it is.
class DownloadModel : public pkg_state_management::ZMChangeNotifier {
    Q_OBJECT

public:
    static constexpr int kConnectTimeoutMs = 500;

    // The written file, or why there is none.
    using Done = std::function<void(const QString& path, const QString& error)>;

    explicit DownloadModel(QObject* parent = nullptr);
    ~DownloadModel() override;

    // 0 while idle; above 0 during a transfer (the received share when the size is known).
    double progress() const { return progress_; }
    // Whether a transfer is under way (also before its first progress report).
    bool isBusy() const { return reply_ != nullptr; }
    // The received share in percent, or -1 while the size is unknown or nothing runs.
    int percent() const { return percent_; }

    // Downloads url into the Downloads folder as fileName; only a complete 2xx answer (and
    // one matching expectedSha256 when given) replaces a file there. A second call while
    // one runs is refused.
    void startDownloading(const QString& url, const QString& fileName,
                          const QString& expectedSha256, Done done);

    // fileName inside the Downloads folder; throws for a name that is not a plain file name
    // or when there is no Downloads folder.
    static QString getFile(const QString& fileName);

private:
    pkg_platform::HttpClient* client_;
    QPointer<pkg_platform::HttpReply> reply_;
    double progress_ = 0;
    int percent_ = -1;
};

}  // namespace skarvel
