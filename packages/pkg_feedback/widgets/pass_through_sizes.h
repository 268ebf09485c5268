#pragma once

#include <QSize>
#include <QWidget>

namespace pkg_feedback {

// The smallest size a layout would give w: its explicit minimum where set, else its hint.
// Containers that wrap the application pass it on, so the window keeps the application's
// limits.
inline QSize effectiveMinimumSize(const QWidget* w) {
    QSize hint = w->minimumSizeHint();
    const QSize explicitMin = w->minimumSize();
    if (explicitMin.width() > 0) {
        hint.setWidth(explicitMin.width());
    }
    if (explicitMin.height() > 0) {
        hint.setHeight(explicitMin.height());
    }
    return hint;
}

}  // namespace pkg_feedback
