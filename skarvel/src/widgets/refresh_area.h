#pragma once

#include <QFuture>
#include <QScrollArea>

class QVariantAnimation;

#include <functional>

namespace pkg_widgets {
class ZMCircularProgressIndicator;
}

namespace skarvel {

// A scroll area that always scrolls and bounces at its ends, even when its content fits,
// and that runs a refresh when pulled down far enough at the top (by touch, a mouse drag,
// or a two-finger trackpad scroll, which arrives as wheel events with scroll phases). A
// plain mouse wheel only scrolls. The indicator stays until the refresh's future finishes.
class RefreshArea : public QScrollArea {
    Q_OBJECT

public:
    using OnRefresh = std::function<QFuture<void>()>;

    // How far the content must be pulled past the top to refresh.
    static constexpr qreal kTriggerDistance = 80;

    explicit RefreshArea(OnRefresh onRefresh, QWidget* parent = nullptr);

    bool isRefreshing() const { return refreshing_; }
    pkg_widgets::ZMCircularProgressIndicator* indicator() const { return indicator_; }

    // Runs the refresh as if pulled (F5, Ctrl+R); nothing while one runs.
    void refresh();

    // The pull seen so far: distance past the top (positive downwards), and whether the
    // gesture has ended. Called from the scroll events of the kinetic scroller and from
    // trackpad scrolls.
    void ON_Pull(qreal distance, bool finished);

    // How far a trackpad scroll has pulled the content past the top, as shown.
    qreal trackpadPull() const { return trackpadPull_; }

signals:
    void refreshFinished();

protected:
    bool viewportEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    void placeIndicator();
    // Takes a trackpad scroll that pulls past the top, or lets it scroll as usual.
    bool trackpadWheel(const QWheelEvent* event);
    void setTrackpadPull(qreal pull);
    void releaseTrackpadPull();

    OnRefresh onRefresh_;
    pkg_widgets::ZMCircularProgressIndicator* indicator_;
    bool refreshing_ = false;
    bool armed_ = false;
    qreal trackpadPull_ = 0;
    // The fingers have left the trackpad: what follows is momentum, not a pull.
    bool trackpadReleased_ = false;
    QVariantAnimation* bounceBack_;
};

}  // namespace skarvel
