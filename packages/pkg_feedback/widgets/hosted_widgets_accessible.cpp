/*
 * Adds the widgets embedded in a graphics view to that view's accessible children.
 * exposeHostedWidgets() marks the view with a property and installs a factory, which answers with
 * a HostView for marked views only. HostView lists the view's ordinary children first and the
 * hosted widgets after them, reading the scene afresh on each call, so widgets that come and go
 * need no registration.
 */
#include "pkg_feedback/widgets/hosted_widgets_accessible.h"

#include <QAccessibleWidget>
#include <QGraphicsProxyWidget>
#include <QGraphicsScene>
#include <QGraphicsView>

namespace pkg_feedback {

namespace {

constexpr const char* kExposed = "pkg_feedback_exposes_hosted_widgets";

class HostView : public QAccessibleWidget {
public:
    explicit HostView(QGraphicsView* view) : QAccessibleWidget(view, QAccessible::Pane) {}

    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Name && widget()->accessibleName().isEmpty()) {
            return QStringLiteral("Feedback");
        }
        return QAccessibleWidget::text(t);
    }

    // child() and indexOfChild() must keep this numbering: with one ordinary child and two hosted
    // widgets, the hosted ones have indexes 1 and 2.
    int childCount() const override { return QAccessibleWidget::childCount() + hosted().size(); }

    QAccessibleInterface* child(int index) const override {
        const int own = QAccessibleWidget::childCount();
        if (index < own) {
            return QAccessibleWidget::child(index);
        }
        const QList<QWidget*> widgets = hosted();
        if (index - own >= widgets.size()) {
            return nullptr;
        }
        return QAccessible::queryAccessibleInterface(widgets.at(index - own));
    }

    int indexOfChild(const QAccessibleInterface* child) const override {
        const int own = QAccessibleWidget::indexOfChild(child);
        if (own >= 0) {
            return own;
        }
        // An object that is not a widget casts to null, which hosted() never contains, so the
        // result is -1.
        const int at = hosted().indexOf(qobject_cast<QWidget*>(child->object()));
        return at < 0 ? -1 : QAccessibleWidget::childCount() + at;
    }

private:
    // The visible hosted widgets, in painting order (application, then column).
    QList<QWidget*> hosted() const {
        QList<QWidget*> widgets;
        const auto* view = static_cast<const QGraphicsView*>(widget());
        if (view->scene() == nullptr) {
            return widgets;
        }
        const QList<QGraphicsItem*> items = view->scene()->items(Qt::AscendingOrder);
        for (QGraphicsItem* item : items) {
            if (item->isWidget()) {
                auto* proxy = qgraphicsitem_cast<QGraphicsProxyWidget*>(item);
                if (proxy != nullptr && proxy->isVisible() && proxy->widget() != nullptr) {
                    widgets.append(proxy->widget());
                }
            }
        }
        return widgets;
    }
};

// Qt asks installed factories about objects of many kinds; null leaves the object to the others.
QAccessibleInterface* factory(const QString&, QObject* object) {
    auto* view = qobject_cast<QGraphicsView*>(object);
    if (view != nullptr && view->property(kExposed).toBool()) {
        return new HostView(view);
    }
    return nullptr;
}

}  // namespace

void exposeHostedWidgets(QGraphicsView* view) {
    // The static initialiser runs once, so further views do not install the factory again.
    static const bool installed = [] {
        QAccessible::installFactory(factory);
        return true;
    }();
    (void)installed;
    // Must be set before the view's accessible interface is first asked for, since Qt caches the
    // interface it gets.
    view->setProperty(kExposed, true);
}

}  // namespace pkg_feedback
