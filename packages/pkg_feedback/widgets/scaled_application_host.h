#pragma once

#include <QColor>
#include <QObject>
#include <QPointer>
#include <QRectF>
#include <QSizeF>

class QGraphicsProxyWidget;
class QGraphicsScene;
class QGraphicsView;
class QWidget;

namespace pkg_feedback {

class ObservableDouble;
class ScaleAndClip;
class ScaleAndFade;

// Shows the application shrunk and still live. While detached (the overlay closed) the
// captured area is an ordinary child of the host at the host's full size, so the application
// lays out, paints and takes input as if there were no overlay. Attached, the area is hosted
// by a QGraphicsProxyWidget in a QGraphicsView that covers the host: the view paints it
// scaled, clipped and faded, and hands pointer, wheel and key input to it in its own,
// unscaled coordinates. The control column sits in the same scene, so it scales and fades
// the same way.
//
// Hosted widgets keep their parent (they are made windows of it, which the proxy accepts),
// so lookups through the parent chain keep working while the overlay is open. A window does
// not inherit its parent's palette: the hosted area takes the host's, so the background it
// shows (and the screenshot) stays the application's.
class ScaledApplicationHost : public QObject {
    Q_OBJECT

public:
    ScaledApplicationHost(QWidget* host, QWidget* captureArea, ObservableDouble* sheetProgress);
    ~ScaledApplicationHost() override;

    bool isAttached() const { return attached_; }
    void attach();
    void detach();
    // Lets go of the hosted widgets without moving them anywhere: their owner is being
    // destroyed and takes them along.
    void shutDown();

    // The host's rectangle, which the view covers while attached.
    void setGeometry(const QRect& rect);
    void setBackground(const QColor& color);

    // The screenshot area of the layout: 8 px padding left and right, the fade around the
    // rest, the application (screen size) centred in it, shrunk and clipped by progress.
    void layoutScreenshot(const QRectF& area, const QSizeF& screen, double progress);

    // The column (a widget of the host's, or null to take it out) and its area of the
    // layout, 8 px padding on the left.
    void setColumn(QWidget* column);
    void layoutColumn(const QRectF& area);

    QGraphicsView* view() const { return view_; }
    ScaleAndFade* screenshotFade() const { return screenshotFade_; }
    ScaleAndClip* screenshotClip() const { return screenshotClip_; }
    ScaleAndFade* columnFade() const { return columnFade_; }

    // Where a point of the captured area (its own coordinates) shows in the host.
    QPointF mapFromCaptureArea(const QPointF& point) const;
    // Where a point of the column shows in the host.
    QPointF mapFromColumn(const QPointF& point) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Before the window paints: whatever the hosted widgets still have to repaint goes into
    // the same paint, instead of a second full paint of the view right after it.
    void flushHostedUpdates();
    static void embed(QGraphicsProxyWidget* proxy, QWidget* widget);
    static void release(QGraphicsProxyWidget* proxy, QWidget* widget);

    QWidget* host_;
    // The window the view paints into, watched for its update requests while attached.
    QPointer<QWidget> window_;
    QPointer<QWidget> captureArea_;
    QPointer<QWidget> column_;
    QGraphicsView* view_;
    QGraphicsScene* scene_;
    ScaleAndFade* screenshotFade_;
    ScaleAndClip* screenshotClip_;
    QGraphicsProxyWidget* appProxy_;
    ScaleAndFade* columnFade_;
    QGraphicsProxyWidget* columnProxy_;
    bool attached_ = false;
    bool flushing_ = false;
};

}  // namespace pkg_feedback
