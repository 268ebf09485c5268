/*
 * Decides the type of plain scalars and turns a tree of nodes into text or into Json. A scalar
 * node holds only its kind and its text; a number is worked out from that text when textForm() or
 * toJson() needs it. These conversions rely on the kind matching the text, as plainScalarKind()
 * assigns it: integerJson() and realValue() do not validate again, and booleans are told apart by
 * their first letter. Lists and maps are handled by recursion, so the depth of the tree is the
 * depth of the calls.
 */
#include "pkg_pubspec/utils/yaml_node.h"

#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>
#if defined(__APPLE__)
#include <xlocale.h>
#endif

namespace pkg_pubspec {

namespace {

// The C locale, so that a decimal point is always '.' whatever the user's locale says.
locale_t cLocale() {
    // Created once, on first use, and kept for the life of the process, so callers must not free
    // it.
    static const locale_t locale = newlocale(LC_ALL_MASK, "C", locale_t(nullptr));
    return locale;
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}
bool isHex(char c) {
    return isDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// False for an empty s, which is what keeps a lone "-" or a bare sign from counting as an integer.
bool allOf(std::string_view s, bool (*pred)(char)) {
    if (s.empty()) {
        return false;
    }
    for (char c : s) {
        if (!pred(c)) {
            return false;
        }
    }
    return true;
}

bool isOctal(char c) {
    return c >= '0' && c <= '7';
}

// The prefixed forms take no sign: "0x1F" and "0o17" are integers, but "-0x1F" goes to the last
// check and fails at the "x". Leading zeros do not mean octal, so "017" is decimal 17.
bool isInteger(std::string_view s) {
    if (s.size() > 2 && s[0] == '0' && s[1] == 'o') {
        return allOf(s.substr(2), isOctal);
    }
    if (s.size() > 2 && s[0] == '0' && s[1] == 'x') {
        return allOf(s.substr(2), isHex);
    }
    if (!s.empty() && (s[0] == '-' || s[0] == '+')) {
        s.remove_prefix(1);
    }
    return allOf(s, isDigit);
}

// [-+]? ( \. [0-9]+ | [0-9]+ ( \. [0-9]* )? ) ( [eE] [-+]? [0-9]+ )?
bool isDecimalReal(std::string_view s) {
    std::size_t i = 0;
    if (i < s.size() && (s[i] == '-' || s[i] == '+')) {
        ++i;
    }
    const std::size_t intStart = i;
    while (i < s.size() && isDigit(s[i])) {
        ++i;
    }
    const bool intDigits = i > intStart;
    bool fracDigits = false;
    if (i < s.size() && s[i] == '.') {
        ++i;
        const std::size_t fracStart = i;
        while (i < s.size() && isDigit(s[i])) {
            ++i;
        }
        fracDigits = i > fracStart;
    }
    // Digits on one side of the point are enough: "1." and ".5" pass, while "." and "-" stop here.
    if (!intDigits && !fracDigits) {
        return false;
    }
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        ++i;
        if (i < s.size() && (s[i] == '-' || s[i] == '+')) {
            ++i;
        }
        const std::size_t expStart = i;
        while (i < s.size() && isDigit(s[i])) {
            ++i;
        }
        // An exponent needs digits, so "1e" and "1e+" are texts.
        if (i == expStart) {
            return false;
        }
    }
    // Anything left over, as in "1.2.3", makes the scalar no number.
    return i == s.size();
}

bool isSpecialReal(std::string_view s) {
    if (s == ".nan" || s == ".NaN" || s == ".NAN") {
        return true;
    }
    if (!s.empty() && (s[0] == '-' || s[0] == '+')) {
        s.remove_prefix(1);
    }
    return s == ".inf" || s == ".Inf" || s == ".INF";
}

double realValue(std::string_view s) {
    if (isSpecialReal(s)) {
        // The second character settles it: "n" or "N" occurs there only in the three NaN
        // spellings, since infinity has "i" or "I" there, or "." after a sign.
        if (s[1] == 'n' || s[1] == 'N') {
            return std::numeric_limits<double>::quiet_NaN();
        }
        return s[0] == '-' ? -std::numeric_limits<double>::infinity()
                           : std::numeric_limits<double>::infinity();
    }
    // The sign is taken off first and put back at the end, which keeps the sign of "-0.0".
    const bool negative = !s.empty() && s[0] == '-';
    if (!s.empty() && (s[0] == '-' || s[0] == '+')) {
        s.remove_prefix(1);
    }
    // Correctly rounded and independent of the process locale; overflow gives infinity and
    // underflow zero, as the reader promises.
    const std::string text(s);
    const double value = strtod_l(text.c_str(), nullptr, cLocale());
    return negative ? -value : value;
}

// An integer scalar as a tree value: a signed or unsigned 64-bit integer, or a real number
// when it is too large for either.
Json integerJson(std::string_view s) {
    int base = 10;
    bool negative = false;
    // No sign can follow or precede a prefix here, because isInteger() has refused such text.
    // from_chars() does not accept "0x", "0o" or "+", so they are removed before the call.
    if (s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'o')) {
        base = s[1] == 'x' ? 16 : 8;
        s.remove_prefix(2);
    } else if (!s.empty() && (s[0] == '-' || s[0] == '+')) {
        negative = s[0] == '-';
        s.remove_prefix(1);
    }
    std::uint64_t magnitude = 0;
    const auto result = std::from_chars(s.data(), s.data() + s.size(), magnitude, base);
    if (result.ec == std::errc()) {
        if (!negative) {
            // The signed type is preferred, so 5 and -5 have the same type in the tree; only
            // values from 9223372036854775808 upwards are stored unsigned.
            if (magnitude <= std::uint64_t(std::numeric_limits<std::int64_t>::max())) {
                return std::int64_t(magnitude);
            }
            return magnitude;
        }
        // The negative range reaches one further than the positive. The subtraction wraps modulo
        // 2^64 and the conversion gives the negative value: for magnitude 5 it yields
        // 18446744073709551611, which becomes -5.
        if (magnitude <= std::uint64_t(std::numeric_limits<std::int64_t>::max()) + 1) {
            return std::int64_t(0 - magnitude);
        }
    }
    // Reached when the magnitude does not fit 64 bits, or a negative one is beyond the signed
    // range. The digits are summed up again as a real number, so precision may be lost.
    double value = 0;
    for (char c : s) {
        // Setting bit 0x20 turns an upper-case letter into lower case: "F" becomes "f", and "f" -
        // "a" + 10 is 15.
        const int digit = isDigit(c) ? c - '0' : (c | 0x20) - 'a' + 10;
        value = value * base + digit;
    }
    return negative ? -value : value;
}

// Works together with textForm(): containers are written here and scalars go back there. Texts are
// not quoted, so a map from a to the list of 1 and 2 comes out as {a: [1, 2]}, and the result is
// not meant to be parsed again.
void appendFlow(QString& out, const YamlNode& node) {
    switch (node.kind) {
        case YamlNode::Kind::list:
            out += u'[';
            for (std::size_t i = 0; i < node.items.size(); ++i) {
                if (i > 0) {
                    out += u", ";
                }
                appendFlow(out, node.items[i]);
            }
            out += u']';
            break;
        case YamlNode::Kind::map:
            out += u'{';
            for (std::size_t i = 0; i < node.mapSize(); ++i) {
                if (i > 0) {
                    out += u", ";
                }
                appendFlow(out, node.keyAt(i));
                out += u": ";
                appendFlow(out, node.valueAt(i));
            }
            out += u'}';
            break;
        default:
            out += textForm(node);
            break;
    }
}

}  // namespace

// Steps over key and value pairs; the bound i + 1 keeps a key without a value from being matched.
// A key typed as something else is passed over, so find("1") does not see a plain integer key 1.
// The pointer leads into items and is void once that vector changes.
const YamlNode* YamlNode::find(std::string_view key) const {
    for (std::size_t i = 0; i + 1 < items.size(); i += 2) {
        if (items[i].kind == Kind::text && items[i].text == key) {
            return &items[i + 1];
        }
    }
    return nullptr;
}

YamlNode::Kind plainScalarKind(std::string_view s) {
    // An empty scalar has no first character, so a NUL takes its place and leads to null. The
    // switch on that character spares ordinary words the number checks.
    switch (s.empty() ? '\0' : s[0]) {
        case '\0':
            return YamlNode::Kind::null;
        case '~':
            return s.size() == 1 ? YamlNode::Kind::null : YamlNode::Kind::text;
        case 'n':
        case 'N':
            return (s == "null" || s == "Null" || s == "NULL") ? YamlNode::Kind::null
                                                               : YamlNode::Kind::text;
        case 't':
        case 'T':
        case 'f':
        case 'F':
            return (s == "true" || s == "True" || s == "TRUE" || s == "false" || s == "False" ||
                    s == "FALSE")
                       ? YamlNode::Kind::boolean
                       : YamlNode::Kind::text;
        case '+':
        case '-':
        case '.':
        case '0':
        case '1':
        case '2':
        case '3':
        case '4':
        case '5':
        case '6':
        case '7':
        case '8':
        case '9':
            // Integers go first because isDecimalReal() accepts "12" as well.
            if (isInteger(s)) {
                return YamlNode::Kind::integer;
            }
            if (isDecimalReal(s) || isSpecialReal(s)) {
                return YamlNode::Kind::real;
            }
            return YamlNode::Kind::text;
        default:
            return YamlNode::Kind::text;
    }
}

const char* kindName(YamlNode::Kind kind) {
    switch (kind) {
        case YamlNode::Kind::null:
            return "nothing";
        case YamlNode::Kind::boolean:
            return "a boolean";
        case YamlNode::Kind::integer:
            return "an integer";
        case YamlNode::Kind::real:
            return "a real number";
        case YamlNode::Kind::text:
            return "a text";
        case YamlNode::Kind::list:
            return "a list";
        case YamlNode::Kind::map:
            return "a map";
    }
    // Not reached for the listed kinds; it only gives the function a result for a value outside
    // the enum.
    return "a value";
}

QString textForm(const YamlNode& node) {
    switch (node.kind) {
        case YamlNode::Kind::null:
            return QStringLiteral("null");
        case YamlNode::Kind::boolean:
            return (node.text[0] == 't' || node.text[0] == 'T') ? QStringLiteral("true")
                                                                : QStringLiteral("false");
        case YamlNode::Kind::integer: {
            const Json value = integerJson(node.text);
            // True for unsigned values too. "0x1F" gives "31" and "+5" gives "5", while
            // 18446744073709551616 has become a real number and is returned as written, which
            // keeps its digits exact.
            if (value.is_number_integer()) {
                return QString::fromStdString(value.dump());
            }
            return node.toQString();
        }
        case YamlNode::Kind::real:
        case YamlNode::Kind::text:
            return node.toQString();
        case YamlNode::Kind::list:
        case YamlNode::Kind::map:
            break;
    }
    QString out;
    appendFlow(out, node);
    return out;
}

Json toJson(const YamlNode& node) {
    switch (node.kind) {
        case YamlNode::Kind::null:
            return nullptr;
        case YamlNode::Kind::boolean:
            return node.text[0] == 't' || node.text[0] == 'T';
        case YamlNode::Kind::integer:
            return integerJson(node.text);
        case YamlNode::Kind::real:
            return realValue(node.text);
        case YamlNode::Kind::text:
            return node.text;
        case YamlNode::Kind::list: {
            Json list = Json::array();
            for (const YamlNode& item : node.items) {
                list.push_back(toJson(item));
            }
            return list;
        }
        case YamlNode::Kind::map:
            break;
    }
    Json map = Json::object();
    for (std::size_t i = 0; i < node.mapSize(); ++i) {
        const YamlNode& key = node.keyAt(i);
        // Tree keys are texts, so an integer key 0x10 becomes "16" and a list key its flow form.
        // Where two keys share a text form, such as 1 and "1", the later value replaces the
        // earlier one in its place.
        const std::string name = key.isText() ? key.text : textForm(key).toStdString();
        map[name] = toJson(node.valueAt(i));
    }
    return map;
}

}  // namespace pkg_pubspec
