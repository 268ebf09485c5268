/*
 * Compares the part of a Content-Type before its first semicolon, trimmed and in lower case, with
 * the JSON names.
 */
#include "pkg_platform/utils/media_type.h"

namespace pkg_platform {

bool isJsonMediaType(const QString& contentType) {
    const QString essence = contentType.section(u';', 0, 0).trimmed().toLower();
    const qsizetype slash = essence.indexOf(u'/');
    // Rejects a missing slash, an empty type and an empty subtype.
    if (slash <= 0 || slash == essence.size() - 1) {
        return false;
    }
    const QString type = essence.left(slash);
    const QString subtype = essence.mid(slash + 1);
    if (subtype == u"json") {
        return type == u"application" || type == u"text";
    }
    // The suffix alone has 5 characters, so "application/+json" fails while
    // "application/problem+json" passes.
    return subtype.endsWith(u"+json") && subtype.size() > 5;
}

}  // namespace pkg_platform
