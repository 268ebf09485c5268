/*
 * Shows one package's download either as an icon button that starts it or as a ring with a
 * percentage that cancels it. The widget holds no download state of its own: bind takes a model
 * from the register and connects to its signals, and render reads that model to decide what is
 * visible. User actions go the other way, to the register for a start and to the model for a
 * cancel. The handlers draw nothing themselves; the view follows when the bound model emits
 * changed.
 */
#include "download_button.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>

#include <stdexcept>

#include "models/download_model.h"
#include "models/download_register.h"
#include "pkg_core_ui/accessibility/zm_accessibility.h"
#include "pkg_icons/enums/zm_icons.h"
#include "pkg_icons/widgets/zm_icon.h"
#include "pkg_state_management/common/zm_provider.h"
#include "pkg_widgets/widgets/zm_circular_progress_indicator.h"
#include "pkg_widgets/widgets/zm_icon_button.h"

namespace skarvel {

namespace {
// A null parent and a parent with no register above it both end in the exception, so the returned
// pointer is never null.
DownloadRegister* registerAbove(QWidget* parent) {
    DownloadRegister* found =
        parent != nullptr ? pkg_state_management::ZMProvider<DownloadRegister>::maybeOf(parent)
                          : nullptr;
    if (found == nullptr) {
        throw std::logic_error(
            "A DownloadButton needs the page's DownloadRegister above it "
            "(ZMProvider<DownloadRegister>)");
    }
    return found;
}
}  // namespace

// register_ is filled before the child widgets are made, so a missing register throws before any
// of them exists.
DownloadButton::DownloadButton(AppInfo appInfo, QString latestVersion, QWidget* parent)
    : QWidget(parent),
      appInfo_(std::move(appInfo)),
      latestVersion_(std::move(latestVersion)),
      register_(registerAbove(parent)),
      button_(new pkg_widgets::ZMIconButton(
          pkg_icons::ZMIcons::fileDownload, [this] { ON_DownloadClick(); }, false, this)),
      indicator_(new pkg_widgets::ZMCircularProgressIndicator(this)),
      percent_(new QLabel(this)) {
    setObjectName(QStringLiteral("DownloadButton"));
    // Tab brings the focus to this widget itself, so keyPressEvent has to offer both starting and
    // cancelling from here.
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
    // Comes last because bind calls render, which touches the button, the ring and the label.
    bind();
}

void DownloadButton::setLatestVersion(const QString& version) {
    // An unchanged version keeps the present model and its connections.
    if (version != latestVersion_) {
        latestVersion_ = version;
        bind();
    }
}

// Shows the register's download of this package at the latest version: a tile made again
// for a download that runs shows its progress at once.
void DownloadButton::bind() {
    // Without this, a model shown earlier would go on calling render and passing its end on as
    // downloadFinished. On the first call both connections are still default-constructed, and
    // disconnecting them does nothing.
    disconnect(changed_);
    disconnect(finished_);
    // While the version is empty, a running download of the package is looked up by name alone. If
    // none runs, or once a version is set, the model is the one for the name and version together.
    DownloadModel* running =
        latestVersion_.isEmpty() ? register_->running(appInfo_.name()) : nullptr;
    model_ = running != nullptr ? running : &register_->model(appInfo_.name(), latestVersion_);
    changed_ = connect(model_, &DownloadModel::changed, this, &DownloadButton::render);
    finished_ = connect(model_, &DownloadModel::finished, this, &DownloadButton::downloadFinished);
    render();
}

bool DownloadButton::eventFilter(QObject* watched, QEvent* event) {
    // The cancel comes on the release of the left button, and returning true ends that event here.
    // Other events of the ring and the label go on as usual.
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
    // Progress above zero counts as busy too, so the ring stays for a model that has progress but
    // does not report itself busy.
    const bool busy = model_->isBusy() || model_->progress() > 0;
    button_->setVisible(!busy);
    indicator_->setVisible(busy);
    setAccessibleName(busy ? QStringLiteral("Cancel the download")
                           : QStringLiteral("Download the installer"));
    // A negative percentage stands for an unknown one. With 42 the label reads "42 %"; with -1 the
    // ring shows alone while busy, and its accessible name carries no number.
    const int percent = model_->percent();
    percent_->setVisible(busy && percent >= 0);
    percent_->setText(percent >= 0 ? QStringLiteral("%1 %").arg(percent) : QString());
    indicator_->setAccessibleName(percent >= 0 ? QStringLiteral("Downloading, %1 %").arg(percent)
                                               : QStringLiteral("Downloading"));
}

void DownloadButton::ON_DownloadClick() {
    if (model_->isBusy()) {
        return;  // the ring shows a download under way; a click on it cancels
    }
    register_->start(appInfo_, latestVersion_);
}

void DownloadButton::keyPressEvent(QKeyEvent* event) {
    // Return, Enter and Space do what fits the state: cancel while busy, start otherwise. Escape
    // acts only while busy; at other times it goes to the base class, which leaves it to the
    // parent.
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
