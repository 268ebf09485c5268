/*
 * Describes self-painted widgets to Qt's accessibility layer, with dynamic properties on the
 * widget as the store. The setters write the properties, and a factory registered with Qt makes a
 * RoleWidget that reads them back on each query. The factory passes over widgets without a role,
 * so the expanded state reaches a RoleWidget only once setRole() has been called too.
 */
#include "pkg_core_ui/accessibility/zm_accessibility.h"

#include <QAccessibleWidget>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QWidget>

namespace pkg_core_ui::ZMAccessibility {

namespace {

constexpr const char* kRole = "zmAccessibleRole";
constexpr const char* kExpanded = "zmAccessibleExpanded";

class RoleWidget : public QAccessibleWidget {
public:
    explicit RoleWidget(QWidget* widget) : QAccessibleWidget(widget) {}

    QAccessible::Role role() const override {
        return static_cast<QAccessible::Role>(widget()->property(kRole).toInt());
    }

    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        const QVariant expanded = widget()->property(kExpanded);
        // The property is invalid until setExpanded() runs, so other widgets are not reported as
        // expandable.
        if (expanded.isValid()) {
            s.expandable = true;
            s.expanded = expanded.toBool();
            s.collapsed = !expanded.toBool();
        }
        return s;
    }

    QStringList actionNames() const override {
        QStringList names = QAccessibleWidget::actionNames();
        if (isButton() && widget()->isEnabled()) {
            names.prepend(QAccessibleActionInterface::pressAction());
        }
        return names;
    }

    void doAction(const QString& actionName) override {
        if (isButton() && actionName == QAccessibleActionInterface::pressAction()) {
            // The key press may delete the widget; the QPointer then turns null and the release is
            // not sent.
            QPointer<QWidget> target = widget();
            QKeyEvent press(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
            QCoreApplication::sendEvent(target, &press);
            if (target) {
                QKeyEvent release(QEvent::KeyRelease, Qt::Key_Space, Qt::NoModifier,
                                  QStringLiteral(" "));
                QCoreApplication::sendEvent(target, &release);
            }
            return;
        }
        QAccessibleWidget::doAction(actionName);
    }

private:
    bool isButton() const {
        const QAccessible::Role r = role();
        // A tree item counts as a button here, so it offers the press action too.
        return r == QAccessible::Button || r == QAccessible::PushButton ||
               r == QAccessible::TreeItem;
    }
};

QAccessibleInterface* factory(const QString&, QObject* object) {
    auto* widget = qobject_cast<QWidget*>(object);
    if (widget != nullptr && widget->property(kRole).isValid()) {
        return new RoleWidget(widget);
    }
    // Null leaves the object to Qt's other factories.
    return nullptr;
}

void installFactory() {
    // The static's initialiser runs once, so repeated setRole() calls do not register the factory
    // again.
    static const bool installed = [] {
        QAccessible::installFactory(factory);
        return true;
    }();
    (void)installed;
}

}  // namespace

void setRole(QWidget* widget, QAccessible::Role role) {
    installFactory();
    // The property must be set before the old interface is dropped, because the factory looks at
    // it when Qt next asks for one.
    widget->setProperty(kRole, static_cast<int>(role));
    // An interface Qt made before (setting a name makes one) would keep the old role.
    QAccessible::deleteAccessibleInterface(
        QAccessible::uniqueId(QAccessible::queryAccessibleInterface(widget)));
}

void setExpanded(QWidget* widget, bool expanded) {
    const QVariant before = widget->property(kExpanded);
    widget->setProperty(kExpanded, expanded);
    // The first call only sets the starting state; an event goes out when a later call flips it.
    if (before.isValid() && before.toBool() != expanded) {
        QAccessible::State changed;
        // These flags mark which states changed, not their new values; both flip together.
        changed.expanded = true;
        changed.collapsed = true;
        QAccessibleStateChangeEvent event(widget, changed);
        QAccessible::updateAccessibility(&event);
    }
}

void announce(QWidget* widget) {
    QAccessibleEvent event(widget, QAccessible::Alert);
    QAccessible::updateAccessibility(&event);
}

}  // namespace pkg_core_ui::ZMAccessibility
