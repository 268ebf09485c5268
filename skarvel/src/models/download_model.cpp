#include "download_model.h"

#include <QDir>
#include <QFileInfo>

#include <stdexcept>

#include "pkg_core/extensions/file_extension.h"
#include "pkg_core/filesystem/zm_paths.h"
#include "pkg_platform/services/http_client.h"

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
    return pkg_core::FileExtension::withParent(fileName, pkg_core::ZMPaths::instance().downloads());
}

void DownloadModel::startDownloading(const QString& url, const QString& fileName,
                                     const QString& expectedSha256, Done done) {
    if (isBusy()) {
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
