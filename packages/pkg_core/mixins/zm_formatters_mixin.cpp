/*
 * Turns the texts that stand for a missing value into an empty optional.
 */
#include "pkg_core/mixins/zm_formatters_mixin.h"

namespace pkg_core {

std::optional<QString> ZMFormattersMixin::nullForEmpty(const QString& text) {
    if (text.isEmpty() || text == QLatin1String("--") || text == QLatin1String("null")) {
        return std::nullopt;
    }
    return text;
}

}  // namespace pkg_core
