#pragma once

#include <QFuture>
#include <QScrollArea>

#include <functional>

namespace pkg_widgets {
class ZMCircularProgressIndicator;
}

namespace skarvel {

// A scroll area that always scrolls and bounces at its ends, even when its content fits,
// and that runs a refresh when pulled down far enough at the top (by touch, trackpad or a
// mouse drag). The indicator stays until the refresh's future finishes.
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
    // gesture has ended. Called from the scroll events of the kinetic scroller.
    void ON_Pull(qreal distance, bool finished);

signals:
    void refreshFinished();

protected:
    bool viewportEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void placeIndicator();

    OnRefresh onRefresh_;
    pkg_widgets::ZMCircularProgressIndicator* indicator_;
    bool refreshing_ = false;
    bool armed_ = false;
};

}  // namespace skarvel
