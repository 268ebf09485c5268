#pragma once

#include <QMetaType>
#include <QPointer>
#include <QString>

#include <functional>

#include "pkg_platform/vo/failure_kind.h"
#include "pkg_state_management/models/zm_change_notifier.h"

namespace pkg_platform {
class HttpReply;
class PubRepository;
}  // namespace pkg_platform

namespace skarvel {

class AppInfo;

// How one download ended.
struct DownloadOutcome {
    // The verified installer in the Downloads folder; empty when none was kept.
    QString path;
    // Its size and lower-case hex SHA-256, when kept.
    qint64 bytes = -1;
    QString sha256;
    // The system took it to open.
    bool opened = false;
    // Why there is no file; none when there is one, opened or not.
    pkg_platform::FailureKind kind = pkg_platform::FailureKind::none;
    // The failure, or why the file was not opened; empty when it was written and opened.
    QString error;
    // The text for the user.
    QString message;

    bool failed() const { return kind != pkg_platform::FailureKind::none; }
};

// One installer download (a package at one version), the whole road of a click below the
// widgets: names the installer for this machine, has the repository confirm it, transfers it
// into the Downloads folder through a partial file, verifies it, decides whether it may be
// opened and opens it; tells whether a transfer is under way and how far it is. Owned by the
// page's register, so it outlives the tiles that show it.
class DownloadModel : public pkg_state_management::ZMChangeNotifier {
    Q_OBJECT

public:
    // The repository's base address when a download starts; may throw when there is none.
    using RepositoryAddress = std::function<QString()>;

    // What becomes of the verified installer: opened (when it came over https or from this
    // machine), or only kept in Downloads (several at once are not all opened).
    enum class AfterDownload { open, keep };

    // address: pkg_core::kPubHostedUrl when empty.
    explicit DownloadModel(RepositoryAddress address = {}, QObject* parent = nullptr);
    ~DownloadModel() override;

    // 0 while idle; above 0 during a transfer (the received share when the size is known).
    double progress() const { return progress_; }
    // Whether a download is under way (also before its first progress report).
    bool isBusy() const { return busy_; }
    // The received share in percent, or -1 while the size is unknown or nothing runs.
    int percent() const { return percent_; }
    // Bytes of the installer received so far and its announced size (-1 while unknown).
    qint64 received() const { return received_; }
    qint64 total() const { return total_; }
    // How the download under way (or the last one) ends.
    AfterDownload afterDownload() const { return afterDownload_; }

    // Whether the error of an outcome is also printed on standard error (the default), for
    // whoever started the window from a terminal; the command line reports outcomes itself.
    void setPrintsErrors(bool prints) { printsErrors_ = prints; }

    // Downloads the installer of app at version for this machine. Only an installer query
    // answered with status 200 and a JSON object confirms it; anything else (another status,
    // a body that is not JSON or not an object, no answer) fails as notConfirmed and leaves
    // the Downloads folder as it was. A checksum the answer names must be well-formed and
    // the bytes must match it. The verified file replaces one of the same name, gets the
    // quarantine mark (macOS) and, with AfterDownload::open, is opened when it came over https
    // or from this machine. The outcome comes as finished(), always after start() has
    // returned; a call while one runs is ignored.
    void start(const AppInfo& app, const QString& version,
               AfterDownload after = AfterDownload::open);

    // Stops the download under way and removes what it wrote; finished() follows with the
    // kind cancelled.
    void cancel();

    // The installer's file name for app at version on this machine, from the values (never
    // through a YAML text); throws when it cannot be named.
    static QString installerFileName(const AppInfo& app, const QString& version);

    // Whether a download from the repository at base may be opened: it came over https, or
    // from this machine (localhost or a loopback address literal).
    static bool mayOpenFrom(const QString& base);

    // fileName inside the Downloads folder, which is created when it is missing; throws for
    // a name that is not a plain file name or when the folder cannot be made.
    static QString getFile(const QString& fileName);

signals:
    void finished(const skarvel::DownloadOutcome& outcome);

private:
    void begin();
    // Ends the download with outcome on the next turn of the event loop.
    void finishLater(DownloadOutcome outcome);
    void finish(const DownloadOutcome& outcome);
    void onConfirmation(pkg_platform::HttpReply& answer, const QString& package,
                        const QString& version, const QString& fileName, bool mayOpen);
    void onTransferred(pkg_platform::HttpReply& reply, bool mayOpen);
    // The outcome of a verified file at path: marked, then opened or kept.
    DownloadOutcome kept(const pkg_platform::HttpReply& reply, bool mayOpen) const;
    // The outcome of a failure: "Download of <description> failed: <error>".
    DownloadOutcome failure(pkg_platform::FailureKind kind, const QString& error) const;

    RepositoryAddress address_;
    pkg_platform::PubRepository* repository_ = nullptr;
    // The installer query, then the transfer.
    QPointer<pkg_platform::HttpReply> reply_;
    QString description_;
    bool busy_ = false;
    bool cancelled_ = false;
    double progress_ = 0;
    int percent_ = -1;
    qint64 received_ = 0;
    qint64 total_ = -1;
    AfterDownload afterDownload_ = AfterDownload::open;
    bool printsErrors_ = true;
};

}  // namespace skarvel

Q_DECLARE_METATYPE(skarvel::DownloadOutcome)
