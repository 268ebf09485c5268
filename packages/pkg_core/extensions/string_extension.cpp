#include "pkg_core/extensions/string_extension.h"

#include "pkg_core/extensions/int_extension.h"

#include <algorithm>
#include <cctype>
#include <limits>
#include <stdexcept>

namespace pkg_core {

const QRegularExpression& reDouble() {
    // The pattern is not anchored, so it finds the first number anywhere in a text; a match does
    // not mean the whole text is numeric.
    static const QRegularExpression re(QStringLiteral("([+-]?\\d*\\.?\\d+(?:[eE][+-]?\\d+)?)"));
    return re;
}

const QRegularExpression& reMultipleSpaces() {
    // Unicode properties so that \s covers the same white space as QString::trimmed().
    static const QRegularExpression re(QStringLiteral("\\s{2,}"),
                                       QRegularExpression::UseUnicodePropertiesOption);
    return re;
}

// With "hello", -1 becomes 4 and gives "hell", 9 is lowered to 5 and gives the whole text, and -9
// stays negative and gives an empty one.
QString stringSlice(const QString& s, qsizetype n) {
    if (n < 0) {
        n += s.size();
    }
    const qsizetype k = std::min(s.size(), n);
    return k > 0 ? s.left(k) : QString();
}

namespace StringExtension {

QString getRange(const QString& s, qsizetype start, std::optional<qsizetype> end) {
    const qsizetype last = end ? std::min(*end, s.size()) : s.size();
    if (start < 0 || start > s.size()) {
        throw std::out_of_range("getRange: start " + std::to_string(start) + " outside 0.." +
                                std::to_string(s.size()));
    }
    // Also catches a negative end, since start is known to be at least 0 by now.
    if (last < start) {
        throw std::out_of_range("getRange: end " + std::to_string(last) + " before start " +
                                std::to_string(start));
    }
    return s.mid(start, last - start);
}

// For "a.b.c" and "." this gives "a", afterFirst "b.c", beforeLast "a.b" and afterLast "c". An
// empty x is found at index 0, so the result here is empty.
QString beforeFirst(const QString& s, const QString& x) {
    const qsizetype i = s.indexOf(x);
    return i < 0 ? s : s.left(i);
}

QString afterFirst(const QString& s, const QString& x) {
    const qsizetype i = s.indexOf(x);
    return i < 0 ? s : s.mid(i + x.size());
}

QString beforeLast(const QString& s, const QString& x) {
    // An empty marker occurs last at the very end.
    const qsizetype i = x.isEmpty() ? s.size() : s.lastIndexOf(x);
    return i < 0 ? s : s.left(i);
}

// An empty x counts as found at the end, which makes the result empty.
QString afterLast(const QString& s, const QString& x) {
    const qsizetype i = x.isEmpty() ? s.size() : s.lastIndexOf(x);
    return i < 0 ? s : s.mid(i + x.size());
}

QString capitalizeFirst(const QString& s) {
    if (s.isEmpty()) {
        return s;
    }
    // Keep a surrogate pair together so that letters beyond the BMP are upper-cased too.
    const qsizetype n =
        (s.size() > 1 && s.at(0).isHighSurrogate() && s.at(1).isLowSurrogate()) ? 2 : 1;
    // The result can be longer than s, because upper-casing may expand a letter, as with the
    // German sharp s.
    return s.left(n).toUpper() + s.mid(n);
}

bool isLowerCase(const QString& s) {
    return s == s.toLower();
}

bool equals(const QString& s, const QString& x) {
    return s == x;
}

bool containsIgnoreCase(const QString& s, const QString& x) {
    return s.toLower().contains(x.toLower());
}

bool notStartsWith(const QString& s, const QString& x) {
    return !s.startsWith(x);
}

// Just one dot goes: "a.." becomes "a.".
QString removeTrailing(const QString& s) {
    return s.endsWith(QLatin1Char('.')) ? s.left(s.size() - 1) : s;
}

// A single tab or line break stays as it is, because the pattern needs at least two whitespace
// characters.
QString trimMid(const QString& s) {
    QString result = s;
    return result.replace(reMultipleSpaces(), QStringLiteral(" "));
}

// Trimming the ends first keeps a leading or trailing run from surviving as one space.
QString trimAll(const QString& s) {
    return trimMid(s.trimmed());
}

namespace {

// A decimal integer or a "0x" hexadecimal one, with optional sign and surrounding blanks.
std::optional<qint64> parseInteger(const QString& s) {
    QString t = s.trimmed();
    bool negative = false;
    // The sign comes off before the prefix test, so "-0x10" is read as -16.
    if (t.startsWith(QLatin1Char('+')) || t.startsWith(QLatin1Char('-'))) {
        negative = t.at(0) == QLatin1Char('-');
        t = t.mid(1);
    }
    int base = 10;
    if (t.startsWith(QLatin1String("0x"), Qt::CaseInsensitive)) {
        base = 16;
        t = t.mid(2);
    }
    // Digits only: the Qt parser would accept another sign or blanks here.
    if (t.isEmpty()) {
        return std::nullopt;
    }
    for (const QChar c : t) {
        // isxdigit is defined only for unsigned char values and EOF, so characters beyond ASCII
        // are replaced by 0, which is no digit.
        const bool digit = base == 16 ? std::isxdigit(c.unicode() < 128 ? c.unicode() : 0) != 0
                                      : (c >= QLatin1Char('0') && c <= QLatin1Char('9'));
        if (!digit) {
            return std::nullopt;
        }
    }
    bool ok = false;
    // Parsed unsigned because the magnitude of the smallest qint64, 9223372036854775808, does not
    // fit the signed type.
    const qulonglong magnitude = t.toULongLong(&ok, base);
    if (!ok) {
        return std::nullopt;
    }
    constexpr qulonglong maxPositive = static_cast<qulonglong>(std::numeric_limits<qint64>::max());
    if (negative) {
        if (magnitude > maxPositive + 1) {
            return std::nullopt;
        }
        // That one magnitude gets its own case, as it cannot be cast to qint64 and then negated.
        return magnitude == maxPositive + 1 ? std::numeric_limits<qint64>::min()
                                            : -static_cast<qint64>(magnitude);
    }
    if (magnitude > maxPositive) {
        return std::nullopt;
    }
    return static_cast<qint64>(magnitude);
}

}  // namespace

// Goes from strict to loose: "1e3" is taken by the first step, "0x1F" gives 31, "2K" gives 2000 as
// a byte size and "abc" gives def. The byte size step skips text before the number, so "about 2K"
// is 2000 as well.
double toDouble(const QString& s, double def) {
    bool ok = false;
    const double d = s.toDouble(&ok);
    if (ok) {
        return d;
    }
    if (const auto i = parseInteger(s)) {
        return static_cast<double>(*i);
    }
    if (const auto bytes = IntExtension::tryParseBytes(s)) {
        return static_cast<double>(*bytes);
    }
    return def;
}

}  // namespace StringExtension
}  // namespace pkg_core
