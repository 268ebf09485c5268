#pragma once

#include <QtTest/qtest.h>

#include "pkg_colors/vo/hsl.h"
#include "pkg_colors/vo/rgb.h"

// QCOMPARE finds these by argument-dependent lookup to print failing colours, with alpha,
// which the records' own texts leave out.
namespace pkg_colors {

inline char* toString(const RGB& rgb) {
    return QTest::toString(QString::fromStdString(rgb.toString()) +
                           QStringLiteral(" alpha %1").arg(rgb.alpha()));
}

inline char* toString(const HSL& hsl) {
    return QTest::toString(QString::fromStdString(hsl.toString()) +
                           QStringLiteral(" alpha %1").arg(hsl.alpha()));
}

}  // namespace pkg_colors

Q_DECLARE_METATYPE(pkg_colors::RGB)
Q_DECLARE_METATYPE(pkg_colors::HSL)
