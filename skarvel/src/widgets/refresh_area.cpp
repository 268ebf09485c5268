/*
 * Adds pull-to-refresh to a scroll area. Pulls come from two sources: drags handled by QScroller,
 * seen as scroll events in viewportEvent, and trackpad gestures, which trackpadWheel turns into an
 * offset of the content. Both report to ON_Pull, which remembers whether the pull went far enough
 * and calls refresh on release. While the future from the callback runs, the ring is shown and
 * further pulls are ignored; refreshFinished follows when it ends.
 */
#include "refresh_area.h"

#include <QFutureWatcher>
#include <QScrollBar>
#include <QScrollEvent>
#include <QScroller>
#include <QScrollerProperties>
#include <QVariantAnimation>
#include <QWheelEvent>

#include <algorithm>

#include "pkg_core_ui/accessibility/zm_accessibility.h"
#include "pkg_widgets/widgets/zm_circular_progress_indicator.h"
#include "pkg_widgets/widgets/zm_custom_scroll_behavior.h"

namespace skarvel {

namespace {
constexpr int kIndicatorTop = 16;
// As for mouse drags: the content follows the fingers at half their distance past the top,
// at most half the area's height.
constexpr qreal kPullResistance = 0.5;
constexpr qreal kMaxPullFraction = 0.5;
constexpr int kBounceBackMs = 250;
}  // namespace

RefreshArea::RefreshArea(OnRefresh onRefresh, QWidget* parent)
    : QScrollArea(parent),
      onRefresh_(std::move(onRefresh)),
      indicator_(new pkg_widgets::ZMCircularProgressIndicator(this)),
      bounceBack_(new QVariantAnimation(this)) {
    setWidgetResizable(true);
    setFrameShape(QFrame::NoFrame);
    setAccessibleName(QStringLiteral("Applications"));
    pkg_core_ui::ZMAccessibility::setRole(this, QAccessible::Pane);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    pkg_widgets::ZMCustomScrollBehavior::apply(this);
    QScroller* scroller = QScroller::scroller(viewport());
    QScrollerProperties properties = scroller->scrollerProperties();
    // Bounce at both ends even when everything fits, so the pull gesture always works.
    properties.setScrollMetric(QScrollerProperties::VerticalOvershootPolicy,
                               QVariant::fromValue(QScrollerProperties::OvershootAlwaysOn));
    properties.setScrollMetric(QScrollerProperties::HorizontalOvershootPolicy,
                               QVariant::fromValue(QScrollerProperties::OvershootAlwaysOff));
    // These two equal kMaxPullFraction and kPullResistance; change them together, or drags and
    // trackpad pulls will feel different.
    properties.setScrollMetric(QScrollerProperties::OvershootDragDistanceFactor, 0.5);
    properties.setScrollMetric(QScrollerProperties::OvershootDragResistanceFactor, 0.5);
    // Clicks reach the sections and tiles at once instead of a quarter second late.
    properties.setScrollMetric(QScrollerProperties::MousePressEventDelay, 0);
    scroller->setScrollerProperties(properties);
    indicator_->hide();
    bounceBack_->setDuration(kBounceBackMs);
    bounceBack_->setEasingCurve(QEasingCurve::OutCubic);
    bounceBack_->setEndValue(0.0);
    // The animation writes through setTrackpadPull, so trackpadPull_ shrinks along with the
    // picture and is back at 0 when it ends.
    connect(bounceBack_, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& value) { setTrackpadPull(value.toReal()); });
}

void RefreshArea::refresh() {
    // A second call during a refresh does nothing, so at most one future is watched. Without a
    // callback the ring never shows.
    if (refreshing_ || !onRefresh_) {
        return;
    }
    refreshing_ = true;
    placeIndicator();
    indicator_->show();
    indicator_->raise();
    auto* watcher = new QFutureWatcher<void>(this);
    // Connected before setFuture, so that a future that has already finished is not missed. The
    // handler does not look at how the future ended: the ring goes and refreshFinished is emitted
    // after a failure too.
    connect(watcher, &QFutureWatcher<void>::finished, this, [this, watcher] {
        watcher->deleteLater();
        refreshing_ = false;
        indicator_->hide();
        emit refreshFinished();
    });
    watcher->setFuture(onRefresh_());
}

void RefreshArea::ON_Pull(qreal distance, bool finished) {
    if (refreshing_) {
        return;
    }
    if (!finished) {
        // Latched: the bounce back after the release must not disarm it.
        armed_ = armed_ || distance >= kTriggerDistance;
        return;
    }
    const bool trigger = armed_ || distance >= kTriggerDistance;
    // Cleared before the refresh starts, so that each pull has to reach the distance anew.
    armed_ = false;
    if (trigger) {
        refresh();
    }
}

bool RefreshArea::viewportEvent(QEvent* event) {
    if (event->type() == QEvent::Scroll) {
        const auto* scroll = static_cast<QScrollEvent*>(event);
        // Pulled past the top: the scroller reports a negative vertical overshoot.
        const qreal pulled = -scroll->overshootDistance().y();
        // The finish arrives once the content has sprung back, so its distance is passed as 0 and
        // the latch in ON_Pull decides. An overshoot past the bottom gives a negative distance,
        // which never arms.
        ON_Pull(scroll->scrollState() == QScrollEvent::ScrollFinished ? 0 : pulled,
                scroll->scrollState() == QScrollEvent::ScrollFinished);
    }
    return QScrollArea::viewportEvent(event);
}

void RefreshArea::wheelEvent(QWheelEvent* event) {
    if (trackpadWheel(event)) {
        event->accept();
        return;
    }
    QScrollArea::wheelEvent(event);
}

// Returns true when the event belongs to a pull and must not scroll the list as well.
bool RefreshArea::trackpadWheel(const QWheelEvent* event) {
    // A mouse wheel has no scroll phases: it scrolls, and never pulls.
    if (event->phase() == Qt::NoScrollPhase) {
        return false;
    }
    const QScrollBar* bar = verticalScrollBar();
    const bool atTop = bar->value() <= bar->minimum();
    switch (event->phase()) {
        case Qt::ScrollBegin:
            trackpadReleased_ = false;
            [[fallthrough]];
        case Qt::ScrollUpdate: {
            // Positive: the fingers move the content down, towards the top of the list.
            const qreal delta = !event->pixelDelta().isNull() ? event->pixelDelta().y()
                                                              : event->angleDelta().y() / 8.0;
            // No pull starts or grows after the release, away from the top, or when the fingers
            // move up with nothing pulled. The event is still taken while some pull is left, so
            // the list does not scroll under shifted content.
            if (trackpadReleased_ || !atTop || (trackpadPull_ <= 0 && delta <= 0)) {
                return trackpadPull_ > 0;
            }
            bounceBack_->stop();
            // At a height of 600 the limit is 300, unless kTriggerDistance is larger; taking the
            // larger one lets even a low area reach the trigger.
            const qreal limit = std::max<qreal>(kTriggerDistance, height() * kMaxPullFraction);
            // A delta of 10 adds 5 to the pull. Moving back up reduces it, but not below 0.
            setTrackpadPull(std::clamp(trackpadPull_ + delta * kPullResistance, 0.0, limit));
            ON_Pull(trackpadPull_, false);
            return true;
        }
        case Qt::ScrollMomentum:
        case Qt::ScrollEnd: {
            // The fingers have left: a pull is released; momentum does not pull any further.
            const bool pulled = trackpadPull_ > 0;
            // The flag lets the first momentum event release the pull and keeps the following ones
            // from doing it again.
            if (!trackpadReleased_ && pulled) {
                releaseTrackpadPull();
            }
            trackpadReleased_ = event->phase() == Qt::ScrollMomentum;
            // Events are also taken while the content springs back, so leftover momentum does not
            // scroll the list during the animation.
            return pulled || bounceBack_->state() == QAbstractAnimation::Running;
        }
        default:
            return false;
    }
}

void RefreshArea::setTrackpadPull(qreal pull) {
    trackpadPull_ = pull;
    if (QWidget* content = widget()) {
        // The shift is added to the normal scrolled position. At scroll value 0 a pull of 30 puts
        // the content at y 30, and a pull of 0 puts it back in place.
        content->move(content->x(), -verticalScrollBar()->value() + qRound(pull));
    }
}

void RefreshArea::releaseTrackpadPull() {
    // The refresh is decided first, with the full pull; the spring back then starts from that same
    // offset, so the content does not jump.
    ON_Pull(trackpadPull_, true);
    bounceBack_->stop();
    bounceBack_->setStartValue(trackpadPull_);
    bounceBack_->start();
}

void RefreshArea::resizeEvent(QResizeEvent* event) {
    QScrollArea::resizeEvent(event);
    placeIndicator();
}

void RefreshArea::placeIndicator() {
    // The ring is a child of the area, not of the content, so it stays put while the list moves.
    // If its size hint is invalid, 24 by 24 is used: in an area 400 wide the left edge is then
    // (400 - 24) / 2 = 188.
    const QSize size = indicator_->sizeHint().isValid() ? indicator_->sizeHint() : QSize(24, 24);
    indicator_->setGeometry((width() - size.width()) / 2, kIndicatorTop, size.width(),
                            size.height());
}

}  // namespace skarvel
