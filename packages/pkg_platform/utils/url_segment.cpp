/*
 * Walks the UTF-8 bytes of a value and writes each one either as itself or as a percent sign and
 * two upper-case hex digits.
 */
#include "pkg_platform/utils/url_segment.h"

#include <stdexcept>

namespace pkg_platform {

namespace {

bool isUnreserved(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '.' || c == '_' || c == '~';
}

}  // namespace

QString encodePathSegment(const QString& value) {
    if (value.isEmpty()) {
        throw std::invalid_argument("An empty value cannot be a path segment");
    }
    const QByteArray bytes = value.toUtf8();
    const bool onlyDots = bytes == "." || bytes == "..";
    static const char kHex[] = "0123456789ABCDEF";
    QString out;
    out.reserve(bytes.size() * 3);
    for (char c : bytes) {
        if (isUnreserved(c) && !(onlyDots && c == '.')) {
            out += QLatin1Char(c);
        } else {
            // Unsigned before the shift: a plain char may be negative, and kHex would then be
            // indexed out of range. The byte 0xC3 gives "%C3".
            const auto b = static_cast<unsigned char>(c);
            out += u'%';
            out += QLatin1Char(kHex[b >> 4]);
            out += QLatin1Char(kHex[b & 0x0F]);
        }
    }
    return out;
}

}  // namespace pkg_platform
