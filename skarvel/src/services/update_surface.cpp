/*
 * Shows the number of available updates through Qt's badge, tray icon and notifications. make()
 * uses the installed factory and falls back to system() when that is empty. The tray icon and its
 * menu are made at the first positive count and then kept, hidden or shown, until the surface
 * goes. Notifications pass through that icon, so notify() depends on an earlier setTray().
 */
#include "services/update_surface.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QPointer>
#include <QSystemTrayIcon>

namespace skarvel {

namespace {

// A local static is made at the first call, so it does not depend on the order in which globals
// are initialised.
UpdateSurface::Factory& installed() {
    static UpdateSurface::Factory factory;
    return factory;
}

class QtUpdateSurface final : public UpdateSurface {
public:
    explicit QtUpdateSurface(Actions actions) : actions_(std::move(actions)) {}

    // The badge belongs to the application and would outlast this object, so it is cleared here.
    // The icon goes before the menu it points to, because setContextMenu() does not take
    // ownership.
    ~QtUpdateSurface() override {
        setBadge(0);
        delete tray_;
        delete menu_;
    }

    void setBadge(int count) override {
#if QT_VERSION >= QT_VERSION_CHECK(6, 5, 0)
        if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
            app->setBadgeNumber(qMax(0, count));
        }
#else
        Q_UNUSED(count)
#endif
    }

    void setTray(int count, const QString& tip) override {
        if (count <= 0) {
            if (tray_ != nullptr) {
                tray_->hide();
            }
            return;
        }
        // Asked only once there is something to show: most starts never need the tray.
        if (tray_ == nullptr) {
            if (!QSystemTrayIcon::isSystemTrayAvailable()) {
                return;
            }
            makeTray();
        }
        tray_->setToolTip(tip);
        // A count of 1 reads "Download the update", a count of 3 "Download all 3 updates".
        downloadAll_->setText(count == 1 ? QStringLiteral("Download the update")
                                         : QStringLiteral("Download all %1 updates").arg(count));
        tray_->show();
    }

    bool notify(const QString& title, const QString& text) override {
        // After setTray(0) the icon still exists but is hidden, so this returns false then too.
        if (tray_ == nullptr || !tray_->isVisible() || !QSystemTrayIcon::supportsMessages()) {
            return false;
        }
        tray_->showMessage(title, text, QSystemTrayIcon::Information);
        return true;
    }

private:
    void makeTray() {
        menu_ = new QMenu;
        QAction* open = menu_->addAction(QStringLiteral("Open Skarvel"));
        QObject::connect(open, &QAction::triggered, menu_, [this] { actions_.openWindow(); });
        downloadAll_ = menu_->addAction(QStringLiteral("Download all"));
        QObject::connect(downloadAll_, &QAction::triggered, menu_,
                         [this] { actions_.downloadAll(); });
        tray_ = new QSystemTrayIcon(QApplication::windowIcon());
        tray_->setContextMenu(menu_);
        QObject::connect(
            tray_, &QSystemTrayIcon::activated, tray_,
            [this](QSystemTrayIcon::ActivationReason reason) {
                // Other reasons, such as the request for the context menu, must not open the
                // window.
                if (reason == QSystemTrayIcon::Trigger || reason == QSystemTrayIcon::DoubleClick) {
                    actions_.openWindow();
                }
            });
        // A click on the notification brings the window.
        QObject::connect(tray_, &QSystemTrayIcon::messageClicked, tray_,
                         [this] { actions_.openWindow(); });
    }

    Actions actions_;
    QSystemTrayIcon* tray_ = nullptr;
    QMenu* menu_ = nullptr;
    QAction* downloadAll_ = nullptr;
};

}  // namespace

std::unique_ptr<UpdateSurface> UpdateSurface::system(Actions actions) {
    return std::make_unique<QtUpdateSurface>(std::move(actions));
}

void UpdateSurface::installFactory(Factory factory) {
    installed() = std::move(factory);
}

std::unique_ptr<UpdateSurface> UpdateSurface::make(Actions actions) {
    return installed() ? installed()(std::move(actions)) : system(std::move(actions));
}

}  // namespace skarvel
