#include "download_model.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QUrl>

#include <cstdio>
#include <stdexcept>

#include "pkg_core/extensions/file_extension.h"
#include "pkg_core/filesystem/zm_paths.h"
#include "pkg_core_ui/utils/zm_file_open.h"
#include "pkg_platform/services/http_client.h"
#include "pkg_platform/services/pub_repository.h"

#ifdef Q_OS_MACOS
#include <sys/xattr.h>

#include <QDateTime>
#include <QUuid>
#endif

namespace skarvel {

namespace {
#ifdef Q_OS_MACOS
// Marks a downloaded file so that the system checks it before it runs.
void quarantine(const QString& path) {
    const QByteArray value = QStringLiteral("0081;%1;Skarvel;%2")
                                 .arg(QDateTime::currentSecsSinceEpoch(), 0, 16)
                                 .arg(QUuid::createUuid().toString(QUuid::WithoutBraces))
                                 .toUtf8();
    setxattr(QFile::encodeName(path).constData(), "com.apple.quarantine", value.constData(),
             size_t(value.size()), 0, 0);
}
#else
void quarantine(const QString&) {}
#endif

DownloadModel::Opener& revealer() {
    static DownloadModel::Opener replaced;
    return replaced;
}

QString downloadsFolder() {
    try {
        return pkg_core::ZMPaths::instance().downloads();
    } catch (const std::runtime_error&) {
        // A fresh home without a Downloads folder: make it, as a browser does.
        const QString made =
            QDir(pkg_core::ZMPaths::instance().home()).filePath(QStringLiteral("Downloads"));
        if (!QDir().mkpath(made)) {
            throw std::runtime_error(
                QStringLiteral("Cannot create the Downloads folder %1.").arg(made).toStdString());
        }
        return pkg_core::ZMPaths::instance().downloads();
    }
}
}  // namespace

DownloadModel::DownloadModel(QObject* parent)
    : ZMChangeNotifier(parent), client_(new pkg_platform::HttpClient(kConnectTimeoutMs, this)) {}

DownloadModel::~DownloadModel() = default;

QString DownloadModel::getFile(const QString& fileName) {
    // A name that would leave the Downloads folder is refused.
    if (fileName.isEmpty() || fileName == QLatin1String(".") || fileName == QLatin1String("..") ||
        fileName.contains(QLatin1Char('/')) || fileName.contains(QLatin1Char('\\')) ||
        fileName.contains(QChar(0))) {
        throw std::invalid_argument(
            QStringLiteral("\"%1\" is not a plain file name.").arg(fileName).toStdString());
    }
    return pkg_core::FileExtension::withParent(fileName, downloadsFolder());
}

void DownloadModel::setRevealer(Opener replacement) {
    revealer() = std::move(replacement);
}

bool DownloadModel::reveal(const QString& path) {
    if (revealer()) {
        return revealer()(path);
    }
#ifdef Q_OS_MACOS
    return QProcess::startDetached(QStringLiteral("/usr/bin/open"), {QStringLiteral("-R"), path});
#else
    return QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(path).absolutePath()));
#endif
}

void DownloadModel::startInstaller(const QString& base, const QString& package,
                                   const QString& version, const QString& fileName,
                                   const QString& description, bool mayOpen) {
    if (busy_) {
        return;  // one transfer per installer at a time
    }
    busy_ = true;
    progress_ = 0;
    percent_ = -1;
    notifyListeners();
    auto failed = [description](const QString& error) {
        return QStringLiteral("Download of %1 failed: %2").arg(description, error);
    };
    // The installer query names the checksum the bytes must match.
    repository_ = new pkg_platform::PubRepository(base, this);
    pkg_platform::HttpReply* query = nullptr;
    try {
        query = repository_->queryInstaller(package, version, fileName);
    } catch (const std::exception& e) {
        repository_->deleteLater();
        finish(QString(), QString::fromUtf8(e.what()), failed(QString::fromUtf8(e.what())));
        return;
    }
    query->onFinished(this, [=, this](pkg_platform::HttpReply& answer) {
        const QString url = repository_->installerDownloadUrl(package, version, fileName);
        repository_->deleteLater();
        if (!busy_) {
            return;  // cancelled while asking
        }
        if (!answer.succeeded()) {
            finish(QString(), answer.errorText(), failed(answer.errorText()));
            return;
        }
        if (answer.response().status == 404) {
            const QString error =
                QStringLiteral("The repository has no installer %1.").arg(fileName);
            finish(QString(), error, failed(error));
            return;
        }
        const auto installer = pkg_platform::PubRepository::parseInstallerAnswer(answer.response());
        if (!installer.sha256Error.isEmpty()) {
            finish(QString(), installer.sha256Error, failed(installer.sha256Error));
            return;
        }
        busy_ = false;  // startDownloading takes over
        startDownloading(
            url, fileName, installer.sha256,
            [this, mayOpen, failed](const QString& path, const QString& error) {
                if (error == QLatin1String("Cancelled")) {
                    finish(QString(), error, QStringLiteral("Download cancelled"));
                    return;
                }
                if (!error.isEmpty()) {
                    finish(QString(), error, failed(error));
                    return;
                }
                const QString name = QFileInfo(path).fileName();
                if (!mayOpen) {
                    const QString why = QStringLiteral(
                                            "Downloaded to %1 but not opened: it came over an "
                                            "unencrypted connection.")
                                            .arg(path);
                    finish(path, why, why);
                    return;
                }
                if (!pkg_core_ui::ZMFileOpen::open(path).opened) {
                    const QString why =
                        QStringLiteral(
                            "Saved %1 in Downloads, but the system could not open it: "
                            "it is at %2")
                            .arg(name, path);
                    finish(path, why, why);
                    return;
                }
                finish(path, QString(), QStringLiteral("Saved %1 in Downloads").arg(name));
            });
    });
}

void DownloadModel::cancel() {
    if (!busy_) {
        return;
    }
    if (reply_ != nullptr) {
        reply_->cancel();  // finished() follows through the transfer's end
        return;
    }
    // Still asking for the checksum: nothing was written yet.
    if (repository_ != nullptr) {
        repository_->deleteLater();
    }
    finish(QString(), QStringLiteral("Cancelled"), QStringLiteral("Download cancelled"));
}

void DownloadModel::finish(const QString& path, const QString& error, const QString& message) {
    busy_ = false;
    progress_ = 0;
    percent_ = -1;
    notifyListeners();
    if (!error.isEmpty()) {
        std::fprintf(stderr, "%s\n", error.toLocal8Bit().constData());
    }
    emit finished(path, error, message);
}

void DownloadModel::startDownloading(const QString& url, const QString& fileName,
                                     const QString& expectedSha256, Done done) {
    if (busy_) {
        done(QString(), QStringLiteral("A download of this installer is already under way."));
        return;
    }
    QString target;
    try {
        target = getFile(fileName);
    } catch (const std::exception& e) {
        done(QString(), QString::fromUtf8(e.what()));
        return;
    }
    busy_ = true;
    progress_ = 0;
    percent_ = -1;
    notifyListeners();

    reply_ = client_->download(url, target, expectedSha256);
    connect(reply_, &pkg_platform::HttpReply::progress, this,
            [this](qint64 received, qint64 total) {
                if (total > 0) {
                    progress_ = qMax(1e-6, double(received) / double(total));
                    percent_ = int(100 * received / total);
                } else {
                    progress_ = qMax(1e-6, progress_);
                    percent_ = -1;
                }
                notifyListeners();
            });
    reply_->onFinished(this, [this, done = std::move(done)](pkg_platform::HttpReply& reply) {
        reply_ = nullptr;
        busy_ = false;
        progress_ = 0;
        percent_ = -1;
        notifyListeners();
        if (!reply.succeeded()) {
            done(QString(), reply.errorText());
            return;
        }
        quarantine(reply.filePath());
        done(reply.filePath(), QString());
    });
}

}  // namespace skarvel
