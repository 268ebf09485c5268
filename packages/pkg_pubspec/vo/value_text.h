/*
 * Two overload sets, picked by the argument's type: valueText gives a QString, jsonValue a Json
 * node. Addresses, versions and constraints go through their own toString in both, so the two
 * forms carry the same text.
 */
#pragma once

#include "pkg_pubspec/common/json.h"
#include "pkg_pubspec/vo/semantic_version.h"
#include "pkg_pubspec/vo/uri.h"
#include "pkg_pubspec/vo/version_constraint.h"

#include <QString>

// The text form and the tree form of the plain values held by KeyValue and KeyList.
namespace pkg_pubspec {

inline QString valueText(const QString& v) {
    return v;
}
// A bare string literal would land here, since pointer to bool is a standard conversion and
// outranks the one to QString.
inline QString valueText(bool v) {
    return v ? QStringLiteral("true") : QStringLiteral("false");
}
inline QString valueText(const Uri& v) {
    return v.toString();
}
inline QString valueText(const SemanticVersion& v) {
    return v.toString();
}
inline QString valueText(const VersionConstraint& v) {
    return v.toString();
}

inline Json jsonValue(const QString& v) {
    return v.toStdString();
}
inline Json jsonValue(bool v) {
    return v;
}
inline Json jsonValue(const Uri& v) {
    return v.toString().toStdString();
}
inline Json jsonValue(const SemanticVersion& v) {
    return v.toString().toStdString();
}
inline Json jsonValue(const VersionConstraint& v) {
    return v.toString().toStdString();
}

}  // namespace pkg_pubspec
