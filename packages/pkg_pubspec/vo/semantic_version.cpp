/*
 * Reads semantic versions from text and orders them. tryParse relies on parsePrefix, which takes
 * the longest version at the start and reports its length, and accepts the result only when
 * nothing is left over. compare uses the parsed numbers and the two optional parts, not the stored
 * text, so 1.02.0 and 1.2.0 are equal although each writes back its own spelling.
 */
#include "pkg_pubspec/vo/semantic_version.h"

namespace pkg_pubspec {

namespace {

// Accepts ASCII digits only, unlike QChar::isDigit, because readNumber subtracts u'0' from the
// character.
bool isDigit(QChar c) {
    return c >= u'0' && c <= u'9';
}

bool isIdentifierChar(QChar c) {
    return isDigit(c) || (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || c == u'-';
}

// Digits at pos as a number; false when there are none or they overflow.
bool readNumber(QStringView text, qsizetype& pos, std::uint64_t& value) {
    const qsizetype start = pos;
    value = 0;
    while (pos < text.size() && isDigit(text[pos])) {
        const std::uint64_t digit = text[pos].unicode() - u'0';
        // Tests before multiplying, since unsigned arithmetic would wrap silently:
        // 18446744073709551615 still fits, while a last digit of 6 lowers the limit to
        // 1844674407370955160 and is refused.
        if (value > (UINT64_MAX - digit) / 10) {
            return false;
        }
        value = value * 10 + digit;
        ++pos;
    }
    return pos > start;
}

// Dot-separated non-empty identifiers at pos; returns the characters used, 0 when none.
qsizetype identifiersLength(QStringView text, qsizetype pos) {
    qsizetype end = pos;
    qsizetype accepted = 0;
    while (true) {
        const qsizetype pieceStart = end;
        while (end < text.size() && isIdentifierChar(text[end])) {
            ++end;
        }
        if (end == pieceStart) {
            return accepted;
        }
        // Counts only up to the last complete piece, so a trailing dot is left unused: "rc.1."
        // gives 4.
        accepted = end - pos;
        if (end < text.size() && text[end] == u'.') {
            ++end;
        } else {
            return accepted;
        }
    }
}

bool isNumeric(QStringView piece) {
    for (QChar c : piece) {
        if (!isDigit(c)) {
            return false;
        }
    }
    return true;
}

// Numbers of any length, compared by value.
int compareNumeric(QStringView a, QStringView b) {
    // Leading zeros go first, keeping one digit, so that more digits mean a larger number and
    // equal lengths can be compared as text: 007 against 10 becomes 7 against 10.
    while (a.size() > 1 && a[0] == u'0') {
        a = a.mid(1);
    }
    while (b.size() > 1 && b[0] == u'0') {
        b = b.mid(1);
    }
    if (a.size() != b.size()) {
        return a.size() < b.size() ? -1 : 1;
    }
    const int c = a.compare(b);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

// Piece by piece: numbers numerically, a number below a text, texts by character codes, a
// missing piece lowest.
int comparePieces(QStringView a, QStringView b) {
    qsizetype ia = 0;
    qsizetype ib = 0;
    while (true) {
        // A start index passes the end only once the last piece is used up, as it is set one
        // beyond that piece. For "rc" against "rc.1" the first pieces tie, ia becomes 3 with a
        // size of 2, and the shorter side sorts first.
        const bool endA = ia > a.size();
        const bool endB = ib > b.size();
        if (endA || endB) {
            return endA == endB ? 0 : (endA ? -1 : 1);
        }
        qsizetype ja = a.indexOf(u'.', ia);
        if (ja < 0) {
            ja = a.size();
        }
        qsizetype jb = b.indexOf(u'.', ib);
        if (jb < 0) {
            jb = b.size();
        }
        const QStringView pa = a.mid(ia, ja - ia);
        const QStringView pb = b.mid(ib, jb - ib);
        const bool na = isNumeric(pa);
        const bool nb = isNumeric(pb);
        int c = 0;
        if (na && nb) {
            c = compareNumeric(pa, pb);
        } else if (na != nb) {
            c = na ? -1 : 1;
        } else {
            const int t = pa.compare(pb);
            c = t < 0 ? -1 : (t > 0 ? 1 : 0);
        }
        if (c != 0) {
            return c;
        }
        ia = ja + 1;
        ib = jb + 1;
    }
}

int compareNumbers(std::uint64_t a, std::uint64_t b) {
    return a < b ? -1 : (a > b ? 1 : 0);
}

}  // namespace

std::optional<SemanticVersion> SemanticVersion::parsePrefix(QStringView text, qsizetype* length) {
    SemanticVersion v;
    qsizetype pos = 0;
    if (!readNumber(text, pos, v.major_) || pos >= text.size() || text[pos] != u'.') {
        return std::nullopt;
    }
    ++pos;
    if (!readNumber(text, pos, v.minor_) || pos >= text.size() || text[pos] != u'.') {
        return std::nullopt;
    }
    ++pos;
    if (!readNumber(text, pos, v.patch_)) {
        return std::nullopt;
    }
    // A "-" with no identifier behind it is not consumed: "1.2.3-" gives length 5 here, and
    // tryParse then refuses the text.
    if (pos < text.size() && text[pos] == u'-') {
        const qsizetype n = identifiersLength(text, pos + 1);
        if (n > 0) {
            v.hasPreRelease_ = true;
            v.preRelease_ = text.mid(pos + 1, n).toString();
            pos += 1 + n;
        }
    }
    // Identifiers cannot contain "+", so in "1.2.3-beta+5" the pre-release ends at "beta" and the
    // build part starts here.
    if (pos < text.size() && text[pos] == u'+') {
        const qsizetype n = identifiersLength(text, pos + 1);
        if (n > 0) {
            v.hasBuild_ = true;
            v.build_ = text.mid(pos + 1, n).toString();
            pos += 1 + n;
        }
    }
    v.text_ = text.left(pos).toString();
    if (length != nullptr) {
        *length = pos;
    }
    return v;
}

std::optional<SemanticVersion> SemanticVersion::tryParse(QStringView text) {
    qsizetype length = 0;
    auto v = parsePrefix(text, &length);
    if (!v || length != text.size()) {
        return std::nullopt;
    }
    return v;
}

// The first difference decides, giving for example 1.0.0-rc.2 < 1.0.0-rc.10 < 1.0.0 < 1.0.0+1.
int SemanticVersion::compare(const SemanticVersion& other) const {
    if (int c = compareNumbers(major_, other.major_); c != 0) {
        return c;
    }
    if (int c = compareNumbers(minor_, other.minor_); c != 0) {
        return c;
    }
    if (int c = compareNumbers(patch_, other.patch_); c != 0) {
        return c;
    }
    if (hasPreRelease_ != other.hasPreRelease_) {
        return hasPreRelease_ ? -1 : 1;
    }
    if (hasPreRelease_) {
        if (int c = comparePieces(preRelease_, other.preRelease_); c != 0) {
            return c;
        }
    }
    if (hasBuild_ != other.hasBuild_) {
        return hasBuild_ ? 1 : -1;
    }
    if (hasBuild_) {
        return comparePieces(build_, other.build_);
    }
    return 0;
}

}  // namespace pkg_pubspec
