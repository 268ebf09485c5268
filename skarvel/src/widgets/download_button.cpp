#include "download_button.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QUrl>

#include <cstdio>
#include <optional>

#include "models/download_model.h"
#include "models/download_register.h"
#include "pkg_application_scaffold/widgets/zm_message_bar.h"
#include "pkg_core/constants/zm_constants.h"
#include "pkg_core_ui/accessibility/zm_accessibility.h"
#include "pkg_core_ui/utils/zm_file_open.h"
#include "pkg_icons/enums/zm_icons.h"
#include "pkg_icons/widgets/zm_icon.h"
#include "pkg_pubspec/enums/installer_type.h"
#include "pkg_pubspec/vo/semantic_version.h"
#include "pkg_pubspec/zm_pubspec.h"
#include "pkg_state_management/common/zm_provider.h"
#include "pkg_widgets/widgets/zm_circular_progress_indicator.h"
#include "pkg_widgets/widgets/zm_icon_button.h"

namespace skarvel {

namespace {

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

}  // namespace

bool DownloadButton::mayOpenFrom(const QString& base) {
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

DownloadButton::DownloadButton(AppInfo appInfo, QString latestVersion, QWidget* parent)
    : QWidget(parent),
      appInfo_(std::move(appInfo)),
      latestVersion_(std::move(latestVersion)),
      register_(&pkg_state_management::ZMProvider<DownloadRegister>::of(parent)),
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
    // The ring cancels: a click on it, or Escape while the button has focus.
    indicator_->setCursor(Qt::PointingHandCursor);
    indicator_->setToolTip(QStringLiteral("Cancel the download"));
    indicator_->installEventFilter(this);
    percent_->setCursor(Qt::PointingHandCursor);
    percent_->installEventFilter(this);
    bind();
}

void DownloadButton::setLatestVersion(const QString& version) {
    if (version != latestVersion_) {
        latestVersion_ = version;
        bind();
    }
}

// Shows the register's download of this package at the latest version: a tile made again
// for a download that runs shows its progress at once.
void DownloadButton::bind() {
    disconnect(changed_);
    disconnect(finished_);
    DownloadModel* running =
        latestVersion_.isEmpty() ? register_->running(appInfo_.name()) : nullptr;
    model_ = running != nullptr ? running : &register_->model(appInfo_.name(), latestVersion_);
    changed_ = connect(model_, &DownloadModel::changed, this, &DownloadButton::render);
    finished_ = connect(model_, &DownloadModel::finished, this,
                        [this](const QString& path, const QString& error, const QString&) {
                            emit downloadFinished(path, error);
                        });
    render();
}

bool DownloadButton::eventFilter(QObject* watched, QEvent* event) {
    if ((watched == indicator_ || watched == percent_) &&
        event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        ON_CancelClick();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void DownloadButton::ON_CancelClick() {
    model_->cancel();
}

void DownloadButton::render() {
    const bool busy = model_->isBusy() || model_->progress() > 0;
    button_->setVisible(!busy);
    indicator_->setVisible(busy);
    setAccessibleName(busy ? QStringLiteral("Cancel the download")
                           : QStringLiteral("Download the installer"));
    const int percent = model_->percent();
    percent_->setVisible(busy && percent >= 0);
    percent_->setText(percent >= 0 ? QStringLiteral("%1 %").arg(percent) : QString());
    indicator_->setAccessibleName(percent >= 0 ? QStringLiteral("Downloading, %1 %").arg(percent)
                                               : QStringLiteral("Downloading"));
}

QString DownloadButton::installerFileName() const {
    const std::optional<pkg_pubspec::SemanticVersion> latest =
        pkg_pubspec::SemanticVersion::tryParse(latestVersion_);
    if (!latest) {
        throw std::runtime_error(
            QStringLiteral("\"%1\" is not a version.").arg(latestVersion_).toStdString());
    }
    // The installed application's values with the newest version; never through a YAML text,
    // which a description holding ": " or " #" would change.
    const pkg_pubspec::ZMPubspec pubspec =
        pkg_pubspec::ZMPubspec::fromValues(appInfo_.name(), *latest, appInfo_.description());
    return pubspec.getInstallerFile(pkg_pubspec::fromPlatform()).fileName();
}

void DownloadButton::ON_DownloadClick() {
    if (model_->isBusy()) {
        return;  // one transfer per installer at a time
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
    model_->startInstaller(base, appInfo_.name(), latestVersion_, fileName, appInfo_.description(),
                           mayOpenFrom(base));
}

// A click that fails before any request (the installer cannot be named).
void DownloadButton::report(const QString& path, const QString& error) {
    if (!error.isEmpty()) {
        std::fprintf(stderr, "%s\n", error.toLocal8Bit().constData());
        pkg_application_scaffold::ZMMessageBar::show(
            this, QStringLiteral("Download of %1 failed: %2").arg(appInfo_.description(), error));
    }
    emit downloadFinished(path, error);
}

void DownloadButton::keyPressEvent(QKeyEvent* event) {
    const bool busy = model_->isBusy();
    if (busy && (event->key() == Qt::Key_Escape || event->key() == Qt::Key_Return ||
                 event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space)) {
        ON_CancelClick();
        return;
    }
    if (!busy && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter ||
                  event->key() == Qt::Key_Space)) {
        ON_DownloadClick();
        return;
    }
    QWidget::keyPressEvent(event);
}

}  // namespace skarvel
