#pragma once

#include <QString>

#include <functional>
#include <memory>

class QWidget;

namespace skarvel {

// Where the number of available updates shows outside the window: the Dock badge, a tray (or
// menu bar) icon whose menu opens the window and downloads everything, and the system's
// notifications. Each part only where the platform and Qt have it. Tests install a recording
// stand-in.
class UpdateSurface {
public:
    struct Actions {
        std::function<void()> openWindow;
        std::function<void()> downloadAll;
    };

    virtual ~UpdateSurface() = default;

    // The badge's number; 0 clears it.
    virtual void setBadge(int count) = 0;
    // The tray icon shows while count is above 0, with tip as its tool tip.
    virtual void setTray(int count, const QString& tip) = 0;
    // Shows a notification; false where the platform has none (nothing is shown then).
    virtual bool notify(const QString& title, const QString& text) = 0;

    // The surface of this desktop (Qt's tray icon, notifications and badge).
    static std::unique_ptr<UpdateSurface> system(Actions actions);

    // The surface pages make from now on (tests); an empty factory restores system().
    using Factory = std::function<std::unique_ptr<UpdateSurface>(Actions)>;
    static void installFactory(Factory factory);
    static std::unique_ptr<UpdateSurface> make(Actions actions);
};

}  // namespace skarvel
