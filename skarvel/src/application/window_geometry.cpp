/*
 * Carries the window's size and place from one run to the next through four cookies. On the way
 * in, the stored texts become doubles, then an integer rectangle, which is moved onto a screen if
 * it lies on none and applied before the window is shown. On the way out, an event filter on the
 * window writes the cookies back on resizes and moves, once the first resize has switched tracking
 * on. Both directions use the same keys and the same measures.
 */
#include "window_geometry.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <cmath>
#include <limits>

#include "pkg_core/extensions/string_extension.h"
#include "pkg_core_ui/interfaces/i_application.h"

namespace skarvel {

namespace {
const QString kWidthKey = QStringLiteral("window.width");
const QString kHeightKey = QStringLiteral("window.height");
const QString kDxKey = QStringLiteral("window.dx");
const QString kDyKey = QStringLiteral("window.dy");

int truncated(double value) {
    // Stored texts can hold anything a user typed; keep the conversion defined.
    if (!std::isfinite(value)) {
        return 0;
    }
    // Half the int range for each value leaves room for left + width - 1, which QRect computes as
    // its right edge, to stay within int.
    const double clamped = std::clamp(value, double(std::numeric_limits<int>::min() / 2),
                                      double(std::numeric_limits<int>::max() / 2));
    return static_cast<int>(std::trunc(clamped));
}

// Squared distance between the centres of two rectangles.
qint64 centreDistance(const QRect& a, const QRect& b) {
    // Widened before subtracting: centres 100000 apart already give a square of 10^10, beyond a
    // 32-bit int. The square root is left out because the results are only compared with each
    // other.
    const qint64 dx = qint64(a.center().x()) - b.center().x();
    const qint64 dy = qint64(a.center().y()) - b.center().y();
    return dx * dx + dy * dy;
}
}  // namespace

RestoredGeometry RestoredGeometry::read(const pkg_core_ui::IApplication& application) {
    using pkg_core::StringExtension::toDouble;
    RestoredGeometry geometry;
    geometry.width = toDouble(application.getCookie(kWidthKey), kDefaultWidth);
    geometry.height = toDouble(application.getCookie(kHeightKey), kDefaultHeight);
    geometry.dx = toDouble(application.getCookie(kDxKey), 0);
    geometry.dy = toDouble(application.getCookie(kDyKey), 0);
    return geometry;
}

QRect RestoredGeometry::toRect() const {
    // A stored size of zero or below becomes 1, so the rectangle is never empty; the default width
    // of 571.67 becomes 571.
    return QRect(truncated(dx), truncated(dy), std::max(1, truncated(width)),
                 std::max(1, truncated(height)));
}

QRect placeOnScreens(const QRect& wanted, const QList<QRect>& availableScreens) {
    if (availableScreens.isEmpty()) {
        return wanted;
    }
    for (const QRect& screen : availableScreens) {
        // One shared pixel is enough to leave the window where it was, even if most of it hangs
        // off the screen.
        if (screen.intersects(wanted)) {
            return wanted;
        }
    }
    const QRect* nearest = &availableScreens.front();
    for (const QRect& screen : availableScreens) {
        // The strict comparison keeps the earlier screen in the list on a tie.
        if (centreDistance(screen, wanted) < centreDistance(*nearest, wanted)) {
            nearest = &screen;
        }
    }
    QRect placed = wanted;
    // QRect::right() is the last pixel inside, hence the + 1: on a screen from 0 to 1919 a window
    // 571 wide gets maxLeft 1349, so one wanted at 3000 lands there. The outer max matters when
    // the window is wider than the screen: std::clamp needs its upper bound not below its lower
    // one, and the window then lines up with the left edge.
    const int maxLeft = std::max(nearest->left(), nearest->right() + 1 - wanted.width());
    const int maxTop = std::max(nearest->top(), nearest->bottom() + 1 - wanted.height());
    placed.moveTo(std::clamp(wanted.left(), nearest->left(), maxLeft),
                  std::clamp(wanted.top(), nearest->top(), maxTop));
    return placed;
}

void showRestored(QWidget* window, const RestoredGeometry& geometry) {
    QList<QRect> screens;
    for (const QScreen* screen : QGuiApplication::screens()) {
        screens.append(screen->availableGeometry());
    }
    const QRect rect = placeOnScreens(geometry.toRect(), screens);
    // Placed before it is shown, so it never appears elsewhere first; the resize this
    // causes arrives with the show and only switches tracking on.
    window->move(rect.topLeft());
    window->resize(rect.size());
    window->show();
    window->activateWindow();
}

WindowGeometryListener::WindowGeometryListener(QWidget* window, ApplicationLookup lookup)
    : QObject(window), window_(window), lookup_(std::move(lookup)) {
    window->installEventFilter(this);
}

WindowGeometryListener::~WindowGeometryListener() {
    // The listener is the window's child; when the window's own destruction deletes it, the
    // QPointer is already null and there is no filter left to remove.
    if (window_) {
        window_->removeEventFilter(this);
    }
}

bool WindowGeometryListener::eventFilter(QObject* watched, QEvent* event) {
    if (watched == window_) {
        if (event->type() == QEvent::Resize) {
            onWindowResize();
        } else if (event->type() == QEvent::Move) {
            onWindowMove();
        }
    }
    return QObject::eventFilter(watched, event);
}

void WindowGeometryListener::onWindowResize() {
    if (!tracking_) {
        tracking_ = true;
        return;
    }
    pkg_core_ui::IApplication& application = lookup_();
    const QSize size = window_->size();
    application.setCookie(kWidthKey, QString::number(size.width()));
    application.setCookie(kHeightKey, QString::number(size.height()));
}

void WindowGeometryListener::onWindowMove() {
    if (!tracking_) {
        return;
    }
    pkg_core_ui::IApplication& application = lookup_();
    // pos() includes the window frame, just as move() does in showRestored, so the position does
    // not drift by the frame's thickness from run to run.
    const QPoint position = window_->pos();
    application.setCookie(kDxKey, QString::number(position.x()));
    application.setCookie(kDyKey, QString::number(position.y()));
}

}  // namespace skarvel
