#pragma once

#include <QString>

#include <algorithm>

namespace skarvel {

// Text order by UTF-16 code units, case-sensitive: "Z" before "a", and a character outside
// the basic plane (a surrogate pair) before U+E000..U+FFFF.
inline bool utf16Less(const QString& a, const QString& b) {
    return std::lexicographical_compare(a.utf16(), a.utf16() + a.size(), b.utf16(),
                                        b.utf16() + b.size());
}

}  // namespace skarvel
