#include "pkg_core/extensions/int_extension.h"

#include "pkg_core/extensions/string_extension.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace pkg_core::IntExtension {

std::optional<qint64> tryParseBytes(const QString& s) {
    // Without a digit there is no number: settings read at start-up are mostly empty, and the
    // expression is only compiled when it is needed.
    if (std::none_of(s.begin(), s.end(), [](QChar c) { return c >= u'0' && c <= u'9'; })) {
        return std::nullopt;
    }
    if (!reDouble().match(s).hasMatch()) {
        return std::nullopt;
    }
    const QString number = reDouble().match(s.trimmed()).captured(1);
    bool ok = false;
    const double n = number.toDouble(&ok);
    if (!ok) {
        return std::nullopt;
    }
    const QString rest = StringExtension::afterFirst(s, number).trimmed();
    if (rest.isEmpty()) {
        return std::nullopt;  // a bare number is no byte size
    }
    const qsizetype exponent = QStringLiteral("BKMGTPEZY").indexOf(rest.at(0).toUpper());
    if (exponent < 0) {
        return std::nullopt;
    }
    const qint64 base = rest.toLower().contains(QLatin1Char('i')) ? 1024 : 1000;
    qint64 factor = 1;
    for (qsizetype i = 0; i < exponent; ++i) {
        if (factor > std::numeric_limits<qint64>::max() / base) {
            return std::nullopt;  // Z and Y do not fit 64 bits
        }
        factor *= base;
    }
    const double bytes = std::trunc(n * static_cast<double>(factor));
    // 2^63 is exactly representable; anything at or beyond it does not fit.
    constexpr double limit = 9223372036854775808.0;
    if (!std::isfinite(bytes) || bytes >= limit || bytes < -limit) {
        return std::nullopt;
    }
    return static_cast<qint64>(bytes);
}

}  // namespace pkg_core::IntExtension
