#pragma once

#include <QString>

#include <optional>

namespace pkg_core {

class ZMFormattersMixin {
public:
    // Nothing for "", "--" and "null" (exact comparisons, no trimming); else the text.
    static std::optional<QString> nullForEmpty(const QString& text);

protected:
    ZMFormattersMixin() = default;
    ~ZMFormattersMixin() = default;
};

}  // namespace pkg_core
