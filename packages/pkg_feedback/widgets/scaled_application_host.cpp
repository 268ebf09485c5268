/*
 * Moves the live application between two homes: a plain child of the host, and a proxy in a
 * graphics scene where it can be scaled, clipped and faded. attach() and detach() switch between
 * them, while the layout methods place the screenshot and the control column inside the scene.
 * embed() and release() are the matching halves of each move, so whatever one changes on a widget
 * the other undoes. While attached, an event filter on the window flushes pending repaints of the
 * hosted widgets before the window paints.
 */
#include "pkg_feedback/widgets/scaled_application_host.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGraphicsProxyWidget>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QWidget>

#include <algorithm>

#include "pkg_feedback/widgets/hosted_widgets_accessible.h"
#include "pkg_feedback/widgets/scale_and_clip.h"
#include "pkg_feedback/widgets/scale_and_fade.h"

namespace pkg_feedback {

namespace {

constexpr double kPadding = 8.0;

// A proxy reports its widget's layout direction only when set explicitly on the widget; an
// inherited one would be lost when the widget turns into a window.
const char* const kDirectionPinned = "pkg_feedback_direction_pinned";

}  // namespace

ScaledApplicationHost::ScaledApplicationHost(QWidget* host, QWidget* captureArea,
                                             ObservableDouble* sheetProgress)
    : QObject(host),
      host_(host),
      captureArea_(captureArea),
      view_(new QGraphicsView(host)),
      scene_(new QGraphicsScene(view_)),
      screenshotFade_(new ScaleAndFade(sheetProgress, 0.01)),
      screenshotClip_(new ScaleAndClip(screenshotFade_)),
      appProxy_(new QGraphicsProxyWidget(screenshotClip_)),
      columnFade_(new ScaleAndFade(sheetProgress, 0.0)),
      columnProxy_(new QGraphicsProxyWidget(columnFade_)) {
    view_->setObjectName(QStringLiteral("feedback_view"));
    // A fixed direction, top left alignment, no frame and no scroll bars keep the scene's origin
    // at the view's top left corner, also in right-to-left locales.
    view_->setLayoutDirection(Qt::LeftToRight);
    view_->setFrameShape(QFrame::NoFrame);
    view_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    view_->setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform |
                          QPainter::TextAntialiasing);
    view_->setViewportUpdateMode(QGraphicsView::FullViewportUpdate);
    view_->setScene(scene_);
    view_->hide();
    exposeHostedWidgets(view_);

    screenshotFade_->setObjectName(QStringLiteral("screenshot_id"));
    columnFade_->setObjectName(QStringLiteral("controls_column_id"));
    // The scene takes ownership of both fades, and with them of the clip and the proxies below
    // them.
    scene_->addItem(screenshotFade_);
    scene_->addItem(columnFade_);
    columnFade_->setZValue(1.0);
    columnFade_->setVisible(false);
    host_->installEventFilter(this);
}

bool ScaledApplicationHost::eventFilter(QObject* watched, QEvent* event) {
    // The filter runs before the window handles its own update request; returning false lets that
    // request go on and paint what was just flushed.
    if (watched == window_ && event->type() == QEvent::UpdateRequest && attached_) {
        flushHostedUpdates();
        return false;
    }
    // attach() copies the palette only once; this carries over the host's later changes.
    if (watched == host_ && event->type() == QEvent::PaletteChange && attached_ && captureArea_) {
        captureArea_->setPalette(host_->palette());
    }
    return QObject::eventFilter(watched, event);
}

ScaledApplicationHost::~ScaledApplicationHost() {
    shutDown();
}

// Clearing column_ and attached_ makes a second call harmless, so the destructor can run this
// again after an explicit call.
void ScaledApplicationHost::shutDown() {
    // A proxy deletes its widget with it; the widgets belong to the host.
    if (column_) {
        columnProxy_->setWidget(nullptr);
        column_ = nullptr;
    }
    if (attached_) {
        appProxy_->setWidget(nullptr);
        attached_ = false;
    }
}

void ScaledApplicationHost::embed(QGraphicsProxyWidget* proxy, QWidget* widget) {
    // Pinned before the flags turn the widget into a window. The property marks a direction set
    // here, so release() does not reset one the widget had set for itself.
    if (!widget->testAttribute(Qt::WA_SetLayoutDirection)) {
        widget->setLayoutDirection(widget->layoutDirection());
        widget->setProperty(kDirectionPinned, true);
    }
    widget->setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    proxy->setWidget(widget);
}

void ScaledApplicationHost::release(QGraphicsProxyWidget* proxy, QWidget* widget) {
    proxy->setWidget(nullptr);
    if (widget->property(kDirectionPinned).toBool()) {
        widget->setProperty(kDirectionPinned, QVariant());
        widget->setAttribute(Qt::WA_SetLayoutDirection, false);
    }
    // Back to an ordinary child; this also takes the parent's layout direction again.
    widget->setWindowFlags(Qt::Widget);
}

void ScaledApplicationHost::flushHostedUpdates() {
    // Delivering posted events can bring another update request through the event filter; the flag
    // stops that from recursing.
    if (flushing_) {
        return;
    }
    flushing_ = true;
    // Showing a widget posts its first update; embedding shows the whole application again.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateLater);
    // A hosted window hands what it has to repaint to its proxy only on its own update
    // request, and the scene turns that into a repaint of the view only in its queued pass.
    for (QWidget* hosted : {captureArea_.data(), column_.data()}) {
        if (hosted != nullptr) {
            QCoreApplication::sendPostedEvents(hosted, QEvent::UpdateRequest);
        }
    }
    QCoreApplication::sendPostedEvents(scene_, QEvent::MetaCall);
    flushing_ = false;
}

void ScaledApplicationHost::attach() {
    if (attached_ || !captureArea_) {
        return;
    }
    attached_ = true;
    setGeometry(host_->rect());
    embed(appProxy_, captureArea_);
    captureArea_->setPalette(host_->palette());
    view_->show();
    window_ = host_->window();
    // When the host is itself the window, the filter from the constructor already sees its update
    // requests. Adding it again would make detach() remove the one that also watches the palette.
    if (window_ != host_) {
        window_->installEventFilter(this);
    }
}

void ScaledApplicationHost::detach() {
    if (!attached_) {
        return;
    }
    // Cleared first, so the event filter ignores what the hand-back below triggers. The column is
    // not touched here: it stays in its proxy until setColumn() or shutDown() takes it out.
    attached_ = false;
    if (window_ && window_ != host_) {
        window_->removeEventFilter(this);
    }
    window_ = nullptr;
    if (captureArea_) {
        release(appProxy_, captureArea_);
        // A child again: it inherits the host's palette, also its later changes.
        captureArea_->setPalette(QPalette());
        captureArea_->setGeometry(host_->rect());
        // Changing the window flags hides a widget, so it has to be shown again explicitly.
        captureArea_->show();
    }
    view_->hide();
}

void ScaledApplicationHost::setGeometry(const QRect& rect) {
    view_->setGeometry(rect);
    // The scene is as large as the view, so one scene unit is one pixel of the host.
    scene_->setSceneRect(QRectF(QPointF(0, 0), QSizeF(rect.size())));
}

void ScaledApplicationHost::setBackground(const QColor& color) {
    view_->setBackgroundBrush(color);
}

void ScaledApplicationHost::layoutScreenshot(const QRectF& area, const QSizeF& screen,
                                             double progress) {
    // An area 416 x 300 gives a box 400 wide. For a screen of 800 x 600 the target scale is 0.5
    // and the clip sits at (-200, -150), so at progress 1 the application exactly fills the box.
    // An area narrower than both paddings gives width 0, not a negative one.
    const QSizeF box(std::max(0.0, area.width() - 2 * kPadding), area.height());
    screenshotFade_->setPos(area.x() + kPadding, area.y());
    screenshotFade_->setBoxSize(box);
    const double scale = screen.width() > 0.0 ? box.width() / screen.width() : 1.0;
    screenshotClip_->setPos((box.width() - screen.width()) / 2.0,
                            (box.height() - screen.height()) / 2.0);
    screenshotClip_->set(screen, progress, scale);
    // The proxy keeps the full screen size; only the transforms shrink it, so the application is
    // not laid out anew as progress changes.
    appProxy_->setGeometry(QRectF(QPointF(0, 0), screen));
}

void ScaledApplicationHost::setColumn(QWidget* column) {
    if (column == column_) {
        return;
    }
    // The old column leaves the proxy before the new one enters. The explicit hide keeps it from
    // reappearing as an ordinary child when the host is shown.
    if (column_) {
        release(columnProxy_, column_);
        column_->hide();
    }
    column_ = column;
    if (column_) {
        embed(columnProxy_, column_);
    }
    columnFade_->setVisible(column_ != nullptr);
}

void ScaledApplicationHost::layoutColumn(const QRectF& area) {
    const QSizeF box(std::max(0.0, area.width() - kPadding), area.height());
    columnFade_->setPos(area.x() + kPadding, area.y());
    columnFade_->setBoxSize(box);
    columnProxy_->setGeometry(QRectF(QPointF(0, 0), box));
}

QPointF ScaledApplicationHost::mapFromCaptureArea(const QPointF& point) const {
    // mapToScene() applies the clip's and the fade's transforms. Adding the view's position is
    // then enough to reach host coordinates, because a frameless view has its viewport at its own
    // origin.
    return view_->viewportTransform().map(appProxy_->mapToScene(point)) + QPointF(view_->pos());
}

QPointF ScaledApplicationHost::mapFromColumn(const QPointF& point) const {
    return view_->viewportTransform().map(columnProxy_->mapToScene(point)) + QPointF(view_->pos());
}

}  // namespace pkg_feedback
