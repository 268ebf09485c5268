#pragma once

#include <QPointer>
#include <QString>

#include <functional>

#include "pkg_platform/services/http_client.h"
#include "pkg_state_management/models/zm_change_notifier.h"

namespace pkg_platform {
class PubRepository;
}

namespace skarvel {

// One installer download (a package at one version): asks the repository for the
// installer's checksum, streams it into the Downloads folder, opens it, and tells whether a
// transfer is under way and how far it is. Owned by the page's register, so it outlives the
// tiles that show it.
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
    // Whether a download is under way (also before its first progress report).
    bool isBusy() const { return busy_; }
    // The received share in percent, or -1 while the size is unknown or nothing runs.
    int percent() const { return percent_; }

    // The whole road of a click: the installer query of base for its checksum (a malformed
    // one stops here), the download of fileName, and, when mayOpen, opening the file. The
    // outcome comes as finished(); a call while one runs is refused.
    void startInstaller(const QString& base, const QString& package, const QString& version,
                        const QString& fileName, const QString& description, bool mayOpen);

    // Stops the download under way and removes what it wrote; finished() follows with the
    // error "Cancelled".
    void cancel();

    // Downloads url into the Downloads folder as fileName; only a complete 2xx answer (and
    // one matching expectedSha256 when given) replaces a file there. A second call while
    // one runs is refused.
    void startDownloading(const QString& url, const QString& fileName,
                          const QString& expectedSha256, Done done);

    // fileName inside the Downloads folder, which is created when it is missing; throws for
    // a name that is not a plain file name or when the folder cannot be made.
    static QString getFile(const QString& fileName);

    // Opens a downloaded file (or, for reveal, shows it in the file manager); replaceable
    // for tests. Both answer whether the system did it.
    using Opener = std::function<bool(const QString& path)>;
    static void setRevealer(Opener revealer);
    static bool reveal(const QString& path);

signals:
    // The download ended: the written file (empty when none), an error (empty when the file
    // was written and opened or allowed to stay unopened), and the text for the user.
    void finished(const QString& path, const QString& error, const QString& message);

private:
    void finish(const QString& path, const QString& error, const QString& message);

    pkg_platform::HttpClient* client_;
    QPointer<pkg_platform::PubRepository> repository_;
    QPointer<pkg_platform::HttpReply> reply_;
    bool busy_ = false;
    double progress_ = 0;
    int percent_ = -1;
};

}  // namespace skarvel
