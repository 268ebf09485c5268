#include "download_model.h"

#include <QDir>
#include <QFileInfo>
#include <QUrl>

#include <optional>
#include <stdexcept>

#include "pkg_core/constants/zm_constants.h"
#include "pkg_core/extensions/file_extension.h"
#include "pkg_core/filesystem/zm_paths.h"
#include "pkg_core/logging/zm_console_output.h"
#include "pkg_core_ui/utils/desktop_actions.h"
#include "pkg_platform/services/http_client.h"
#include "pkg_platform/services/pub_repository.h"
#include "pkg_platform/utils/installer_signature.h"
#include "pkg_platform/utils/media_type.h"
#include "pkg_pubspec/enums/installer_type.h"
#include "pkg_pubspec/vo/semantic_version.h"
#include "pkg_pubspec/zm_pubspec.h"
#include "vo/app_info.h"

namespace skarvel {

using pkg_platform::FailureKind;

namespace {
// Throws for a name that would leave the Downloads folder.
void checkPlainFileName(const QString& fileName) {
    if (fileName.isEmpty() || fileName == QLatin1String(".") || fileName == QLatin1String("..") ||
        fileName.contains(QLatin1Char('/')) || fileName.contains(QLatin1Char('\\')) ||
        fileName.contains(QChar(0))) {
        throw std::invalid_argument(
            QStringLiteral("\"%1\" is not a plain file name.").arg(fileName).toStdString());
    }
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

// A dotted IPv4 address in 127.0.0.0/8, as QUrl writes an address host (four decimal
// numbers up to 255).
bool isLoopbackIpv4(QStringView host) {
    const auto parts = host.split(u'.');
    if (parts.size() != 4) {
        return false;
    }
    for (QStringView part : parts) {
        bool ok = false;
        if (part.isEmpty() || part.size() > 3 || part.toUInt(&ok) > 255 || !ok) {
            return false;
        }
    }
    return parts.first() == u"127";
}

// QUrl gives an IPv6 host in its shortest lower-case form: the loopback address, or an
// IPv4-mapped one of 127.0.0.0/8. Decided here rather than by QHostAddress, so that Qt's
// network module is not loaded at start for this alone.
bool isLoopbackAddress(const QString& host) {
    if (host == u"::1") {
        return true;
    }
    constexpr QStringView kMapped = u"::ffff:";
    if (host.startsWith(kMapped)) {
        return isLoopbackIpv4(QStringView(host).mid(kMapped.size()));
    }
    return isLoopbackIpv4(host);
}

// Why the installer query's answer does not confirm the installer; empty when it does (status
// 200 with a JSON object).
QString unconfirmed(const pkg_platform::HttpReply& answer) {
    if (!answer.succeeded()) {
        return answer.errorText();
    }
    const pkg_platform::HttpResponse& response = answer.response();
    if (response.status != 200) {
        return QStringLiteral("HTTP status %1").arg(response.status);
    }
    if (!pkg_platform::isJsonMediaType(response.contentType)) {
        return response.contentType.isEmpty()
                   ? QStringLiteral("the answer has no media type, not JSON")
                   : QStringLiteral("the answer is %1, not JSON").arg(response.contentType);
    }
    if (!pkg_platform::PubRepository::parseInstallerAnswer(response).exists) {
        return QStringLiteral("the answer is not a JSON object");
    }
    return QString();
}
}  // namespace

DownloadModel::DownloadModel(RepositoryAddress address, QObject* parent)
    : ZMChangeNotifier(parent),
      address_(address ? std::move(address) : RepositoryAddress(&pkg_core::kPubHostedUrl)) {}

// The transfer under way stops with its repository; what it received stays as a partial file
// for a resume.
DownloadModel::~DownloadModel() = default;

QString DownloadModel::getFile(const QString& fileName) {
    checkPlainFileName(fileName);
    return pkg_core::FileExtension::withParent(fileName, downloadsFolder());
}

QString DownloadModel::installerFileName(const AppInfo& app, const QString& version) {
    const std::optional<pkg_pubspec::SemanticVersion> parsed =
        pkg_pubspec::SemanticVersion::tryParse(version);
    if (!parsed) {
        throw std::runtime_error(
            QStringLiteral("\"%1\" is not a version.").arg(version).toStdString());
    }
    // The installed application's values with the newest version; never through a YAML text,
    // which a description holding ": " or " #" would change.
    const pkg_pubspec::ZMPubspec pubspec =
        pkg_pubspec::ZMPubspec::fromValues(app.name(), *parsed, app.description());
    return pubspec.getInstallerFile(pkg_pubspec::fromPlatform()).fileName();
}

bool DownloadModel::mayOpenFrom(const QString& base) {
    const QUrl url(base);
    if (url.scheme() == QLatin1String("https")) {
        return true;
    }
    // Decided on the address, never on the look of a name: 127.evil.example is a name.
    const QString host = url.host();
    if (host == QLatin1String("localhost")) {
        return true;
    }
    return isLoopbackAddress(host);
}

void DownloadModel::begin() {
    busy_ = true;
    cancelled_ = false;
    progress_ = 0;
    percent_ = -1;
    received_ = 0;
    total_ = -1;
    notifyListeners();
}

void DownloadModel::start(const AppInfo& app, const QString& version, AfterDownload after) {
    if (busy_) {
        return;  // one transfer per installer at a time
    }
    afterDownload_ = after;
    begin();
    description_ = app.description();
    // Everything that can be refused without asking anyone, before the first request.
    QString base;
    QString fileName;
    pkg_platform::HttpReply* query = nullptr;
    try {
        base = address_();
        fileName = installerFileName(app, version);
        checkPlainFileName(fileName);
        if (repository_ == nullptr || repository_->baseUrl() != base) {
            delete repository_;
            repository_ = new pkg_platform::PubRepository(base, this);
        }
        query = repository_->queryInstaller(app.name(), version, fileName);
    } catch (const std::exception& e) {
        finishLater(failure(FailureKind::invalidRequest, QString::fromUtf8(e.what())));
        return;
    }
    reply_ = query;
    query->onFinished(this, [this, package = app.name(), version, fileName,
                             mayOpen = mayOpenFrom(base)](pkg_platform::HttpReply& answer) {
        onConfirmation(answer, package, version, fileName, mayOpen);
    });
}

void DownloadModel::onConfirmation(pkg_platform::HttpReply& answer, const QString& package,
                                   const QString& version, const QString& fileName, bool mayOpen) {
    reply_ = nullptr;
    if (cancelled_) {
        finish(failure(FailureKind::cancelled, answer.errorText()));
        return;
    }
    // Nothing in the Downloads folder is touched before the repository has confirmed the
    // installer.
    const QString why = unconfirmed(answer);
    if (!why.isEmpty()) {
        finish(failure(FailureKind::notConfirmed,
                       QStringLiteral("the repository did not confirm the installer %1: %2")
                           .arg(fileName, why)));
        return;
    }
    const auto installer = pkg_platform::PubRepository::parseInstallerAnswer(answer.response());
    if (!installer.sha256Error.isEmpty()) {
        finish(failure(FailureKind::checksumMismatch, installer.sha256Error));
        return;
    }
    // An offer made before, or a download asked for directly, is checked here again: with a
    // key configured nothing is written that the organisation did not sign.
    const pkg_platform::InstallerSignatureResult signature = pkg_platform::checkInstallerSignature(
        pkg_platform::configuredInstallerKeys(), {package, version, fileName, installer.sha256},
        installer.signature);
    if (!signature.allowsInstaller()) {
        finish(failure(signature.kind == pkg_platform::SignatureCheck::cryptoUnavailable
                           ? FailureKind::libraryMissing
                           : FailureKind::notSigned,
                       signature.text));
        return;
    }
    QString target;
    try {
        target = getFile(fileName);
    } catch (const std::exception& e) {
        finish(failure(FailureKind::writeFailure, QString::fromUtf8(e.what())));
        return;
    }
    reply_ = repository_->downloadInstaller(package, version, fileName, target, installer.sha256);
    connect(reply_, &pkg_platform::HttpReply::progress, this,
            [this](qint64 received, qint64 total) {
                received_ = received;
                total_ = total;
                if (total > 0) {
                    progress_ = qMax(1e-6, double(received) / double(total));
                    percent_ = int(100 * received / total);
                } else {
                    progress_ = qMax(1e-6, progress_);
                    percent_ = -1;
                }
                notifyListeners();
            });
    reply_->onFinished(
        this, [this, mayOpen](pkg_platform::HttpReply& reply) { onTransferred(reply, mayOpen); });
}

void DownloadModel::onTransferred(pkg_platform::HttpReply& reply, bool mayOpen) {
    reply_ = nullptr;
    if (!reply.succeeded()) {
        finish(
            failure(cancelled_ ? FailureKind::cancelled : reply.failureKind(), reply.errorText()));
        return;
    }
    finish(kept(reply, mayOpen));
}

DownloadOutcome DownloadModel::kept(const pkg_platform::HttpReply& reply, bool mayOpen) const {
    // What is kept and opened is exactly what was verified.
    DownloadOutcome outcome;
    outcome.path = reply.filePath();
    outcome.sha256 = reply.sha256();
    outcome.bytes = QFileInfo(outcome.path).size();
    pkg_core_ui::DesktopActions& desktop = pkg_core_ui::DesktopActions::current();
    // Marked before anything can open it.
    desktop.quarantine(outcome.path, QStringLiteral("Skarvel"));
    const QString name = QFileInfo(outcome.path).fileName();
    const QString saved = QStringLiteral("Saved %1 in Downloads").arg(name);
    if (afterDownload_ == AfterDownload::keep) {
        outcome.message = saved;
        return outcome;
    }
    if (!mayOpen) {
        outcome.error =
            QStringLiteral(
                "Downloaded to %1 but not opened: it came over an unencrypted connection.")
                .arg(outcome.path);
        outcome.message = outcome.error;
        return outcome;
    }
    if (!desktop.open(outcome.path)) {
        outcome.error =
            QStringLiteral("Saved %1 in Downloads, but the system could not open it: it is at %2")
                .arg(name, outcome.path);
        outcome.message = outcome.error;
        return outcome;
    }
    outcome.opened = true;
    outcome.message = saved;
    return outcome;
}

void DownloadModel::cancel() {
    if (!busy_ || cancelled_) {
        return;
    }
    cancelled_ = true;
    if (reply_ != nullptr) {
        reply_->cancel();  // finished() follows through the reply's end
    }
}

DownloadOutcome DownloadModel::failure(FailureKind kind, const QString& error) const {
    if (kind == FailureKind::cancelled) {
        DownloadOutcome outcome;
        outcome.kind = kind;
        outcome.error = error.isEmpty() ? QStringLiteral("Cancelled") : error;
        outcome.message = QStringLiteral("Download cancelled");
        return outcome;
    }
    DownloadOutcome outcome;
    outcome.kind = kind;
    outcome.error = error;
    outcome.message = QStringLiteral("Download of %1 failed: %2").arg(description_, error);
    return outcome;
}

void DownloadModel::finishLater(DownloadOutcome outcome) {
    QMetaObject::invokeMethod(
        this, [this, outcome = std::move(outcome)] { finish(outcome); }, Qt::QueuedConnection);
}

void DownloadModel::finish(const DownloadOutcome& outcome) {
    busy_ = false;
    cancelled_ = false;
    progress_ = 0;
    percent_ = -1;
    received_ = 0;
    total_ = -1;
    notifyListeners();
    if (printsErrors_ && !outcome.error.isEmpty()) {
        pkg_core::toStandardError(outcome.error);
    }
    emit finished(outcome);
}

}  // namespace skarvel
