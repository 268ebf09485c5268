#include "download_button.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QUrl>

#include <cstdio>

#include "models/download_model.h"
#include "pkg_application_scaffold/widgets/zm_message_bar.h"
#include "pkg_core/constants/zm_constants.h"
#include "pkg_core_ui/accessibility/zm_accessibility.h"
#include "pkg_core_ui/utils/zm_file_open.h"
#include "pkg_icons/enums/zm_icons.h"
#include "pkg_icons/widgets/zm_icon.h"
#include "pkg_platform/services/http_client.h"
#include "pkg_platform/services/pub_repository.h"
#include "pkg_pubspec/enums/installer_type.h"
#include "pkg_pubspec/vo/semantic_version.h"
#include "pkg_pubspec/zm_pubspec.h"
#include "pkg_state_management/common/zm_consumer.h"
#include "pkg_state_management/common/zm_provider.h"
#include "pkg_widgets/widgets/zm_circular_progress_indicator.h"
#include "pkg_widgets/widgets/zm_icon_button.h"

namespace skarvel {

namespace {
// Downloaded code is opened only when it came over an encrypted or local connection.
bool mayOpenFrom(const QString& base) {
    const QUrl url(base);
    if (url.scheme() == QLatin1String("https")) {
        return true;
    }
    const QString host = url.host();
    return host == QLatin1String("localhost") || host == QLatin1String("::1") ||
           host.startsWith(QLatin1String("127."));
}
}  // namespace

DownloadButton::DownloadButton(AppInfo appInfo, QString latestVersion, QWidget* parent)
    : QWidget(parent),
      appInfo_(std::move(appInfo)),
      latestVersion_(std::move(latestVersion)),
      model_(&pkg_state_management::ZMProvider<DownloadModel>::of(parent)),
      button_(new pkg_widgets::ZMIconButton(
          pkg_icons::ZMIcons::fileDownload, [this] { ON_DownloadClick(); }, false, this)),
      indicator_(new pkg_widgets::ZMCircularProgressIndicator(this)),
      percent_(new QLabel(this)) {
    setObjectName(QStringLiteral("DownloadButton"));
    setFocusPolicy(Qt::TabFocus);
    setAccessibleName(QStringLiteral("Download the installer"));
    pkg_core_ui::ZMAccessibility::setRole(this, QAccessible::Button);
    pkg_core_ui::ZMAccessibility::setRole(indicator_, QAccessible::ProgressBar);
    button_->setToolTip(QStringLiteral("Download the installer"));
    if (auto* icon = button_->iconWidget()) {
        icon->setSize(24);
    }
    percent_->setObjectName(QStringLiteral("DownloadPercent"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    row->addWidget(button_);
    row->addWidget(indicator_);
    row->addWidget(percent_);
    new pkg_state_management::ZMConsumer<DownloadModel>(this, [this](DownloadModel&) { render(); });
}

void DownloadButton::render() {
    const bool busy = model_->isBusy() || model_->progress() > 0;
    button_->setVisible(!busy);
    indicator_->setVisible(busy);
    const int percent = model_->percent();
    percent_->setVisible(busy && percent >= 0);
    percent_->setText(percent >= 0 ? QStringLiteral("%1 %").arg(percent) : QString());
    indicator_->setAccessibleName(percent >= 0 ? QStringLiteral("Downloading, %1 %").arg(percent)
                                               : QStringLiteral("Downloading"));
}

QString DownloadButton::installerFileName() const {
    if (!pkg_pubspec::SemanticVersion::tryParse(latestVersion_)) {
        throw std::runtime_error(
            QStringLiteral("\"%1\" is not a version.").arg(latestVersion_).toStdString());
    }
    // The installed application's manifest with the newest version.
    const AppInfo newer(appInfo_.bundle(), appInfo_.color(), appInfo_.description(),
                        appInfo_.name(), latestVersion_);
    const pkg_pubspec::ZMPubspec pubspec = pkg_pubspec::ZMPubspec::fromString(newer.toYaml());
    if (pubspec.hadError()) {
        throw std::runtime_error(pubspec.errorText().toStdString());
    }
    return pubspec.getInstallerFile(pkg_pubspec::fromPlatform()).fileName();
}

void DownloadButton::ON_DownloadClick() {
    if (model_->isBusy() || repository_ != nullptr) {
        return;  // one transfer per tile at a time
    }
    QString base;
    QString fileName;
    try {
        base = pkg_core::kPubHostedUrl();
        fileName = installerFileName();
        DownloadModel::getFile(fileName);  // refuses a name that would leave the folder
    } catch (const std::exception& e) {
        report(QString(), QString::fromUtf8(e.what()));
        return;
    }
    // The installer query names the checksum the bytes must match.
    repository_ = new pkg_platform::PubRepository(base, this);
    pkg_platform::HttpReply* query = nullptr;
    try {
        query = repository_->queryInstaller(appInfo_.name(), latestVersion_, fileName);
    } catch (const std::exception& e) {
        repository_->deleteLater();
        report(QString(), QString::fromUtf8(e.what()));
        return;
    }
    query->onFinished(this, [this, base, fileName](pkg_platform::HttpReply& answer) {
        repository_->deleteLater();
        repository_ = nullptr;
        if (!answer.succeeded()) {
            report(QString(), answer.errorText());
            return;
        }
        const auto installer = pkg_platform::PubRepository::parseInstallerAnswer(answer.response());
        if (answer.response().status == 404) {
            report(QString(), QStringLiteral("The repository has no installer %1.").arg(fileName));
            return;
        }
        download(base, fileName, installer.sha256);
    });
}

void DownloadButton::download(const QString& base, const QString& fileName, const QString& sha256) {
    const QString url = pkg_platform::PubRepository(base).installerDownloadUrl(
        appInfo_.name(), latestVersion_, fileName);
    model_->startDownloading(
        url, fileName, sha256, [this, base](const QString& path, const QString& error) {
            if (!error.isEmpty()) {
                report(QString(), error);
                return;
            }
            if (!mayOpenFrom(base)) {
                report(path, QStringLiteral("Downloaded to %1 but not opened: it came "
                                            "over an unencrypted connection.")
                                 .arg(path));
                return;
            }
            pkg_core_ui::ZMFileOpen::open(path);
            report(path, QString());
        });
}

void DownloadButton::report(const QString& path, const QString& error) {
    if (!error.isEmpty()) {
        std::fprintf(stderr, "%s\n", error.toLocal8Bit().constData());
        pkg_application_scaffold::ZMMessageBar::show(
            this,
            path.isEmpty()
                ? QStringLiteral("Download of %1 failed: %2").arg(appInfo_.description(), error)
                : error);
    }
    emit downloadFinished(path, error);
}

void DownloadButton::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter ||
        event->key() == Qt::Key_Space) {
        ON_DownloadClick();
        return;
    }
    QWidget::keyPressEvent(event);
}

}  // namespace skarvel
