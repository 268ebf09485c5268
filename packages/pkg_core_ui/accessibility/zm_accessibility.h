#pragma once

#include <QAccessible>
#include <QString>

class QWidget;

namespace pkg_core_ui {

// What assistive technology (a screen reader) is told about widgets that paint themselves:
// Qt describes a plain QWidget as a nameless "client", so rows, tiles and composite buttons
// say here what they are. The values are read each time the screen reader asks, so they may
// change at any time; the setters announce changes (QWidget announces its name and
// description itself).
namespace ZMAccessibility {

// The role of widget, for widgets whose class Qt does not know. A button role also offers
// the press action, which a screen reader performs like the keyboard: Space.
void setRole(QWidget* widget, QAccessible::Role role);

// Makes widget expandable and tells whether it is expanded now (a section header).
void setExpanded(QWidget* widget, bool expanded);

// Tells a screen reader to read widget out now, as an alert (a message bar).
void announce(QWidget* widget);

}  // namespace ZMAccessibility

}  // namespace pkg_core_ui
