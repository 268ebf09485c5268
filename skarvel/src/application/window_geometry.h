#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QWidget>
#include <functional>

namespace pkg_core_ui {
class IApplication;
}

namespace skarvel {

// The window's size and place as stored by the previous run.
struct RestoredGeometry {
    static constexpr double kDefaultWidth = 571.6666666666667;
    static constexpr double kDefaultHeight = 720.0;

    double width = kDefaultWidth;
    double height = kDefaultHeight;
    double dx = 0;
    double dy = 0;

    // Reads the four window cookies; a missing or unreadable one gives its default.
    static RestoredGeometry read(const pkg_core_ui::IApplication& application);

    // The rectangle the window gets: sizes and position truncated towards zero.
    QRect toRect() const;
};

// Keeps a restored window reachable: a rectangle on no available screen (a monitor that
// was disconnected) moves onto the nearest screen, keeping its size; otherwise it stays.
QRect placeOnScreens(const QRect& wanted, const QList<QRect>& availableScreens);

// Places the window at the restored size and place, then shows it.
void showRestored(QWidget* window, const RestoredGeometry& geometry);

// Remembers the window's size and position whenever the user changes them. The first
// resize after start-up is the program's own sizing: it only switches tracking on, and
// moves before it are not stored either.
class WindowGeometryListener : public QObject {
    Q_OBJECT

public:
    using ApplicationLookup = std::function<pkg_core_ui::IApplication&()>;

    WindowGeometryListener(QWidget* window, ApplicationLookup lookup);
    ~WindowGeometryListener() override;

    bool isTracking() const { return tracking_; }

    void onWindowResize();
    void onWindowMove();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<QWidget> window_;
    ApplicationLookup lookup_;
    bool tracking_ = false;
};

}  // namespace skarvel
