#pragma once

#include <QString>
#include <QtGlobal>

#include <optional>

namespace pkg_core::IntExtension {

// A size with a unit letter: "2K" is 2000, "1.5 MiB" 1572864 (an "i" anywhere in the unit
// selects 1024). Nothing for a bare number, an unknown unit or a size beyond 64 bits.
std::optional<qint64> tryParseBytes(const QString& s);

}  // namespace pkg_core::IntExtension
