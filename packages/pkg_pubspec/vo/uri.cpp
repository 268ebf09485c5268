/*
 * Decides whether a text is acceptable as a URI reference and builds a Uri from it only if so.
 * isUriReference cuts off the fragment, query, scheme and authority in that order, and what is
 * left is the path. The parts have their own character rules, and allChars adds percent-encoding
 * where it is used, which excludes the scheme, the port and bracketed hosts. The rules are looser
 * than the standard: spaces pass in the path, query and fragment, and so do characters from U+00A0
 * up.
 */
#include "pkg_pubspec/vo/uri.h"

#include <QStringView>

namespace pkg_pubspec {

namespace {

bool isAlpha(char16_t c) {
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}
bool isDigit(char16_t c) {
    return c >= u'0' && c <= u'9';
}
bool isHex(char16_t c) {
    return isDigit(c) || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}

bool isUnreserved(char16_t c) {
    return isAlpha(c) || isDigit(c) || c == u'-' || c == u'.' || c == u'_' || c == u'~';
}

bool isSubDelim(char16_t c) {
    switch (c) {
        case u'!':
        case u'$':
        case u'&':
        case u'\'':
        case u'(':
        case u')':
        case u'*':
        case u'+':
        case u',':
        case u';':
        case u'=':
            return true;
        default:
            return false;
    }
}

// Non-ASCII characters other than the C1 controls, as in internationalised addresses.
bool isLenientExtra(char16_t c) {
    // Surrogate halves lie above this limit too, so a character stored as two UTF-16 units passes.
    return c >= 0xA0;
}

// Checks text against a character class, allowing percent-encoded octets.
template <typename Allowed>
bool allChars(QStringView text, Allowed allowed) {
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c == u'%') {
            // Both hex digits must lie inside the text, hence the test on i + 2: "%4" is refused,
            // while "%20" passes and the loop skips its digits.
            if (i + 2 >= text.size() || !isHex(text[i + 1].unicode()) ||
                !isHex(text[i + 2].unicode())) {
                return false;
            }
            i += 2;
        } else if (!allowed(c)) {
            return false;
        }
    }
    return true;
}

// Includes the slash, so one pass covers a path with all its segments.
bool isPathChar(char16_t c) {
    return isUnreserved(c) || isSubDelim(c) || c == u':' || c == u'@' || c == u'/' || c == u' ' ||
           isLenientExtra(c);
}

bool isQueryChar(char16_t c) {
    return isPathChar(c) || c == u'?';
}

bool isRegNameChar(char16_t c) {
    return isUnreserved(c) || isSubDelim(c) || isLenientExtra(c);
}

bool isUserInfoChar(char16_t c) {
    return isRegNameChar(c) || c == u':';
}

// Takes the text between the brackets. Outside the IPvFuture form it asks only for hex digits,
// dots and at least one colon, without counting groups.
bool isIpLiteral(QStringView text) {
    if (text.isEmpty()) {
        return false;
    }
    if (text[0] == u'v' || text[0] == u'V') {
        // IPvFuture: "v" hex "." then unreserved, sub-delims or ":".
        const qsizetype dot = text.indexOf(u'.');
        // A position below 2 means no dot at all or no hex digit before it, and something must
        // follow the dot: "v1.a" passes, "v.a" does not.
        if (dot < 2 || dot + 1 >= text.size()) {
            return false;
        }
        for (qsizetype i = 1; i < dot; ++i) {
            if (!isHex(text[i].unicode())) {
                return false;
            }
        }
        for (qsizetype i = dot + 1; i < text.size(); ++i) {
            const char16_t c = text[i].unicode();
            if (!isUnreserved(c) && !isSubDelim(c) && c != u':') {
                return false;
            }
        }
        return true;
    }
    bool colon = false;
    for (QChar ch : text) {
        const char16_t c = ch.unicode();
        if (c == u':') {
            colon = true;
        } else if (!isHex(c) && c != u'.') {
            return false;
        }
    }
    return colon;
}

bool isAuthority(QStringView text) {
    // User info may not contain a plain "@", so splitting at the last one makes an earlier one
    // fail the check.
    const qsizetype at = text.lastIndexOf(u'@');
    if (at >= 0) {
        if (!allChars(text.left(at), isUserInfoChar)) {
            return false;
        }
        text = text.mid(at + 1);
    }
    // Stays empty when no port is given, and the digit loop accepts that, so "host:" passes just
    // like "host".
    QStringView port;
    if (text.startsWith(u'[')) {
        const qsizetype close = text.indexOf(u']');
        if (close < 0 || !isIpLiteral(text.mid(1, close - 1))) {
            return false;
        }
        const QStringView rest = text.mid(close + 1);
        if (!rest.isEmpty()) {
            if (rest[0] != u':') {
                return false;
            }
            port = rest.mid(1);
        }
    } else {
        // The first colon ends the host. A further one lands in the port and fails there, which is
        // why an IPv6 address needs brackets.
        const qsizetype colon = text.indexOf(u':');
        if (colon >= 0) {
            port = text.mid(colon + 1);
            text = text.left(colon);
        }
        if (!allChars(text, isRegNameChar)) {
            return false;
        }
    }
    for (QChar c : port) {
        if (!isDigit(c.unicode())) {
            return false;
        }
    }
    return true;
}

bool isUriReference(QStringView text) {
    // The fragment goes first because it may contain "?": in "a#b?c" there is no query. A second
    // "#" fails, as isQueryChar does not allow it.
    const qsizetype hash = text.indexOf(u'#');
    if (hash >= 0) {
        if (!allChars(text.mid(hash + 1), isQueryChar)) {
            return false;
        }
        text = text.left(hash);
    }
    const qsizetype question = text.indexOf(u'?');
    if (question >= 0) {
        if (!allChars(text.mid(question + 1), isQueryChar)) {
            return false;
        }
        text = text.left(question);
    }

    // A scheme is the part before a ":" that comes ahead of any "/".
    const qsizetype colon = text.indexOf(u':');
    const qsizetype slash = text.indexOf(u'/');
    // In "git@host:me/repo" the colon comes before the slash, so "git@host" is tried as a scheme
    // and refused for its "@". In "./a:b" the slash comes first and the colon belongs to the path.
    if (colon >= 0 && (slash < 0 || colon < slash)) {
        if (colon == 0 || !isAlpha(text[0].unicode())) {
            return false;  // a relative path may not have ":" in its first segment
        }
        for (qsizetype i = 1; i < colon; ++i) {
            const char16_t c = text[i].unicode();
            if (!isAlpha(c) && !isDigit(c) && c != u'+' && c != u'-' && c != u'.') {
                return false;
            }
        }
        text = text.mid(colon + 1);
    }

    if (text.startsWith(u"//")) {
        text = text.mid(2);
        qsizetype end = text.indexOf(u'/');
        if (end < 0) {
            end = text.size();
        }
        if (!isAuthority(text.left(end))) {
            return false;
        }
        text = text.mid(end);
    }
    return allChars(text, isPathChar);
}

}  // namespace

// Refused text gives no value instead of an error. The empty text is accepted, as none of the
// parts is required.
std::optional<Uri> Uri::tryParse(const QString& text) {
    if (!isUriReference(text)) {
        return std::nullopt;
    }
    return Uri(text);
}

}  // namespace pkg_pubspec
