/*
 * Turns a Json tree into block YAML and, as a separate service, strips unneeded quotes from YAML
 * text line by line. writeYaml recurses through the collection functions, which append to one
 * shared string and pass the indentation down; appendScalar handles the leaves and picks bare,
 * double-quoted or literal block text. Both services rely on needsQuotes, so quotes are added and
 * removed by the same test. After a value or collection the output stands at the start of a new
 * line, which the next entry depends on.
 */
#include "pkg_pubspec/utils/yaml_writer.h"

#include "pkg_pubspec/utils/yaml_node.h"

#include <charconv>
#include <cmath>
#include <cstdint>

namespace pkg_pubspec {

namespace {

bool isWhite(char c) {
    return c == ' ' || c == '\t';
}

// The code point at s[i] (advancing i); an invalid byte stands for itself.
char32_t nextCodePoint(std::string_view s, std::size_t& i) {
    const auto b0 = static_cast<unsigned char>(s[i]);
    int length = 1;
    char32_t cp = b0;
    // The lead byte gives the length and the top bits, and each following byte adds six more: E2
    // 80 A8 goes through 0x2 and 0x80 to 0x2028.
    if (b0 >= 0xF0 && b0 < 0xF8) {
        length = 4;
        cp = b0 & 0x07;
    } else if (b0 >= 0xE0) {
        length = 3;
        cp = b0 & 0x0F;
    } else if (b0 >= 0xC0) {
        length = 2;
        cp = b0 & 0x1F;
    }
    if (length > 1) {
        // A truncated sequence, like a bad following byte below, advances by one byte only, so the
        // bytes after it are still looked at.
        if (i + length > s.size()) {
            ++i;
            return b0;
        }
        for (int k = 1; k < length; ++k) {
            const auto b = static_cast<unsigned char>(s[i + k]);
            if ((b & 0xC0) != 0x80) {
                ++i;
                return b0;
            }
            cp = (cp << 6) | (b & 0x3F);
        }
    }
    i += length;
    return cp;
}

// Characters YAML does not allow raw, or may take for line breaks or a byte order mark.
bool isSpecial(char32_t cp) {
    return (cp < 0x20 && cp != '\t') || (cp >= 0x7F && cp <= 0x9F) || cp == 0x2028 ||
           cp == 0x2029 || cp == 0xFEFF || cp == 0xFFFE || cp == 0xFFFF;
}

// Printable ASCII is passed over without decoding. A line feed counts as special unless the caller
// allows it, as the literal block check does.
bool hasSpecial(std::string_view s, bool allowLineFeed) {
    for (std::size_t i = 0; i < s.size();) {
        const char c = s[i];
        if (c >= 0x20 && c < 0x7F) {
            ++i;
            continue;
        }
        const char32_t cp = nextCodePoint(s, i);
        if (isSpecial(cp) && !(allowLineFeed && cp == '\n')) {
            return true;
        }
    }
    return false;
}

// Writes zero-padded digits, highest first: 0x2028 with four digits is shifted by 12, 8, 4 and 0.
// Four are enough because isSpecial accepts nothing above 0xFFFF.
void appendHex(std::string& out, const char* prefix, char32_t cp, int digits) {
    static const char* const kHex = "0123456789ABCDEF";
    out += prefix;
    for (int shift = (digits - 1) * 4; shift >= 0; shift -= 4) {
        out += kHex[(cp >> shift) & 0xF];
    }
}

void appendQuoted(std::string& out, std::string_view s) {
    out += '"';
    for (std::size_t i = 0; i < s.size();) {
        const char c = s[i];
        if (c == '\\' || c == '"') {
            out += '\\';
            out += c;
            ++i;
            continue;
        }
        if (c >= 0x20 && c < 0x7F) {
            out += c;
            ++i;
            continue;
        }
        // nextCodePoint moves i, so the start is kept to copy an unescaped character, a tab
        // included, as its original bytes.
        const std::size_t start = i;
        const char32_t cp = nextCodePoint(s, i);
        if (cp == '\n') {
            out += "\\n";
        } else if (cp == '\r') {
            out += "\\r";
        } else if (isSpecial(cp)) {
            appendHex(out, cp <= 0xFF ? "\\x" : "\\u", cp, cp <= 0xFF ? 2 : 4);
        } else {
            out.append(s.substr(start, i - start));
        }
    }
    out += '"';
}

// A literal block keeps the text exactly when no line break is lost to chomping and the
// first line with content fixes the indentation.
bool fitsLiteralBlock(std::string_view s) {
    if (hasSpecial(s, true)) {
        return false;
    }
    std::string_view body = s;
    // One final line break can be kept by "|", but a second would be dropped on reading: "a\n"
    // fits, "a\n\n" does not.
    if (!body.empty() && body.back() == '\n') {
        body.remove_suffix(1);
        if (!body.empty() && body.back() == '\n') {
            return false;
        }
    }
    // Line breaks alone leave no line to set the indentation, and blanks opening the first content
    // line would be counted as part of it.
    const std::size_t first = body.find_first_not_of('\n');
    if (first == std::string_view::npos || isWhite(body[first])) {
        return false;
    }
    const std::size_t lastBreak = body.rfind('\n');
    const std::string_view lastLine =
        lastBreak == std::string_view::npos ? body : body.substr(lastBreak + 1);
    return lastLine.find_first_not_of(" \t") != std::string_view::npos;
}

void appendIndent(std::string& out, int indent) {
    out.append(std::size_t(indent), ' ');
}

// The text must not be empty, which fitsLiteralBlock has ruled out. A final line break selects "|"
// and leaves the body, since the loop ends each line with one anyway; otherwise "|-" tells the
// reader to drop the last one. At indent 2, "a\n\nb" becomes "|-", "  a", a line without trailing
// spaces, and "  b".
void appendLiteral(std::string& out, std::string_view s, int indent) {
    std::string_view body = s;
    if (body.back() == '\n') {
        body.remove_suffix(1);
        out += "|\n";
    } else {
        out += "|-\n";
    }
    std::size_t start = 0;
    while (true) {
        const std::size_t end = body.find('\n', start);
        const std::string_view line = body.substr(start, end - start);
        if (!line.empty()) {
            appendIndent(out, indent);
            out += line;
        }
        out += '\n';
        if (end == std::string_view::npos) {
            break;
        }
        start = end + 1;
    }
}

void appendReal(std::string& out, double value) {
    // Handled first because to_chars would write nan and inf without the dot, which the core
    // schema reads as texts.
    if (std::isnan(value)) {
        out += ".nan";
        return;
    }
    if (std::isinf(value)) {
        out += value < 0 ? "-.inf" : ".inf";
        return;
    }
    char buffer[64];
    // Gives the shortest digits that read back as the same double, without a terminating null,
    // hence the view up to result.ptr. 3.0 comes out as "3" and gets its ".0" below, while "1e+20"
    // passes as it is.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    const std::string_view text(buffer, std::size_t(result.ptr - buffer));
    out += text;
    // Keep it a real number when read back.
    if (text.find_first_of(".e") == std::string_view::npos) {
        out += ".0";
    }
}

// Empty maps and lists have no block form, so they go to appendScalar and stay on the line of
// their key or dash.
bool isBlockCollection(const Json& value) {
    return (value.is_object() || value.is_array()) && !value.empty();
}

// A scalar or an empty collection after "key: " or "- ", with its line break.
void appendScalar(std::string& out, const Json& value, int indent) {
    switch (value.type()) {
        case Json::value_t::null:
            out += "null";
            break;
        case Json::value_t::boolean:
            out += value.get<bool>() ? "true" : "false";
            break;
        case Json::value_t::number_integer:
            out += std::to_string(value.get<std::int64_t>());
            break;
        case Json::value_t::number_unsigned:
            out += std::to_string(value.get<std::uint64_t>());
            break;
        case Json::value_t::number_float:
            appendReal(out, value.get<double>());
            break;
        case Json::value_t::object:
            out += "{}";
            break;
        case Json::value_t::array:
            out += "[]";
            break;
        case Json::value_t::string: {
            const std::string& s = value.get_ref<const std::string&>();
            if (s.find('\n') != std::string::npos) {
                if (fitsLiteralBlock(s)) {
                    appendLiteral(out, s, indent);
                    // appendLiteral has already ended its last line; going on to the common line
                    // break would add an empty one.
                    return;
                }
                appendQuoted(out, s);
            } else if (needsQuotes(s)) {
                appendQuoted(out, s);
            } else {
                out += s;
            }
            break;
        }
        default:
            // Binary values end up here and are written as null.
            out += "null";
            break;
    }
    out += '\n';
}

// A key has to stay on one line with its colon, so a line break in it is escaped within quotes and
// never becomes a literal block.
void appendKey(std::string& out, const std::string& key) {
    if (key.find('\n') != std::string::npos || needsQuotes(key)) {
        appendQuoted(out, key);
    } else {
        out += key;
    }
}

// Declared ahead because maps and lists can hold each other, and both recurse through it.
void appendCollection(std::string& out, const Json& value, int indent);

void appendMap(std::string& out, const Json& map, int indent) {
    for (const auto& [key, value] : map.items()) {
        appendIndent(out, indent);
        appendKey(out, key);
        out += ':';
        if (isBlockCollection(value)) {
            out += '\n';
            appendCollection(out, value, indent + 2);
        } else {
            out += ' ';
            appendScalar(out, value, indent + 2);
        }
    }
}

void appendList(std::string& out, const Json& list, int indent) {
    for (const Json& item : list) {
        if (isBlockCollection(item)) {
            // The item's first line starts two spaces further in: put the dash there.
            const std::size_t start = out.size();
            appendCollection(out, item, indent + 2);
            // At indent 2, "    a: 1" becomes "  - a: 1" and the item's later lines are already
            // aligned. Nested lists put their dashes in different columns, giving "- - 1". The
            // item must not be empty, or there would be no first line to change.
            out.replace(start + std::size_t(indent), 2, "- ");
        } else {
            appendIndent(out, indent);
            out += "- ";
            appendScalar(out, item, indent + 2);
        }
    }
}

// Callers pass only what isBlockCollection accepts, so a value that is not an object is a
// non-empty list.
void appendCollection(std::string& out, const Json& value, int indent) {
    if (value.is_object()) {
        appendMap(out, value, indent);
    } else {
        appendList(out, value, indent);
    }
}

bool startsWith(std::string_view s, std::string_view prefix) {
    return s.substr(0, prefix.size()) == prefix;
}

// The text of a quoted scalar starting at s[pos]; end receives the index after it. Only the
// escapes of a quote and a backslash are taken: anything else keeps the quotes.
bool readQuoted(std::string_view s, std::size_t pos, std::string& inner, std::size_t& end) {
    // The caller must point pos at a quote. On failure end is unchanged and inner may hold part of
    // the text.
    const char quote = s[pos];
    inner.clear();
    for (std::size_t i = pos + 1; i < s.size(); ++i) {
        const char c = s[i];
        if (quote == '"' && c == '\\') {
            if (i + 1 >= s.size() || (s[i + 1] != '\\' && s[i + 1] != '"')) {
                return false;
            }
            inner += s[++i];
        } else if (c == quote) {
            // In single quotes a doubled quote stands for one, so 'it''s' yields it's.
            if (quote == '\'' && i + 1 < s.size() && s[i + 1] == '\'') {
                inner += '\'';
                ++i;
            } else {
                end = i + 1;
                return true;
            }
        } else {
            inner += c;
        }
    }
    return false;
}

bool isQuote(char c) {
    return c == '"' || c == '\'';
}

// The line without needless quotes around its value, or the line unchanged.
std::string_view cleanLine(std::string_view line, std::string& buffer) {
    // A changed line loses its trailing blanks, an unchanged one keeps them. The result may be a
    // view into buffer, so it has to be used before the next call.
    std::string_view t = line;
    while (!t.empty() && isWhite(t.back())) {
        t.remove_suffix(1);
    }
    if (t.empty() || !isQuote(t.back())) {
        return line;
    }
    std::size_t pos = t.find_first_not_of(' ');
    // Steps over the dashes of nested list items. pos stays in range because the trimmed line ends
    // with a quote.
    while (startsWith(t.substr(pos), "- ")) {
        pos += 2;
    }
    std::string inner;
    std::size_t end = 0;
    std::size_t valueStart = 0;
    bool mapValue = true;
    // An opening quote may belong to the whole value or to a quoted key; what follows its closing
    // quote decides.
    if (isQuote(t[pos])) {
        if (!readQuoted(t, pos, inner, end)) {
            return line;
        }
        if (end == t.size()) {
            valueStart = pos;
            mapValue = false;
        } else if (startsWith(t.substr(end), ": ")) {
            valueStart = end + 2;
        } else {
            return line;
        }
    } else {
        // In name: "app" the colon is at 4, so the value starts at 6 and the line becomes name:
        // app.
        const std::size_t colon = t.find(": ", pos);
        if (colon == std::string_view::npos) {
            return line;  // a bare value that merely ends with a quote
        }
        valueStart = colon + 2;
    }
    if (valueStart >= t.size() || !isQuote(t[valueStart]) ||
        !readQuoted(t, valueStart, inner, end) || end != t.size()) {
        return line;
    }
    if (inner.empty() && mapValue) {
        // An empty map value is the bare key ("macos:"). A bare list item would read back
        // as null, so "- \"\"" keeps its quotes.
        buffer.assign(t.substr(0, valueStart - 1));
        return buffer;
    }
    // The value "1.0" keeps its quotes, as it would be a number without them.
    if (needsQuotes(inner)) {
        return line;
    }
    buffer.assign(t.substr(0, valueStart));
    buffer += inner;
    return buffer;
}

// Recognises the two headers appendLiteral writes, alone or after a space: "key: |" and "- |-"
// match, "a|" does not.
bool opensLiteralBlock(std::string_view t) {
    while (!t.empty() && isWhite(t.back())) {
        t.remove_suffix(1);
    }
    if (t.size() >= 2 && t.substr(t.size() - 2) == "|-") {
        t.remove_suffix(2);
    } else if (!t.empty() && t.back() == '|') {
        t.remove_suffix(1);
    } else {
        return false;
    }
    return t.empty() || t.back() == ' ';
}

}  // namespace

bool needsQuotes(std::string_view s) {
    if (s.empty()) {
        return true;
    }
    // The reserved words and every number, null and boolean form of the core schema.
    if (s == "?" || s == ":" || s == "-" || plainScalarKind(s) != YamlNode::Kind::text) {
        return true;
    }
    const char first = s.front();
    // Blanks around a bare scalar are not part of its value, so they would be lost on reading.
    if (isWhite(first) || isWhite(s.back())) {
        return true;
    }
    switch (first) {
        case '{':
        case '}':
        case '[':
        case ']':
        case '>':
        case ',':
        case '&':
        case '*':
        case '#':
        case '|':
        case '%':
        case '@':
        case '!':
        case '`':
        case '\'':
        case '"':
            return true;
        default:
            break;
    }
    // These two are indicators only before a blank: "- a" needs quotes, "-a" does not.
    if ((first == '-' || first == '?') && s.size() > 1 && isWhite(s[1])) {
        return true;
    }
    // Could be taken for document markers at the start of a line. The test is wider than that and
    // quotes "---a" too.
    if (startsWith(s, "---") || startsWith(s, "...")) {
        return true;
    }
    const std::size_t last = s.find_last_not_of(" \t");
    if (s[last] == ':') {
        return true;
    }
    for (std::size_t i = 0; i + 1 < s.size(); ++i) {
        // "a: b" would be read as a map and "a #b" would lose its end as a comment, while "a:b"
        // and "a#b" can stay bare.
        if ((s[i] == ':' && isWhite(s[i + 1])) || (isWhite(s[i]) && s[i + 1] == '#')) {
            return true;
        }
    }
    return hasSpecial(s, false);
}

std::string writeYaml(const Json& tree) {
    std::string out;
    if (!isBlockCollection(tree)) {
        appendScalar(out, tree, 0);
        return out;
    }
    appendCollection(out, tree, 0);
    return out;
}

std::string removeNeedlessQuotes(std::string_view yaml) {
    std::string out;
    // Unquoting only shortens lines, so the input's size is enough.
    out.reserve(yaml.size());
    std::string buffer;
    std::size_t blockIndent = std::string_view::npos;
    std::size_t start = 0;
    // The bound includes size() so that an empty rest after a final line break takes one more
    // round, which ends without adding a break.
    while (start <= yaml.size()) {
        std::size_t end = yaml.find('\n', start);
        if (end == std::string_view::npos) {
            end = yaml.size();
        }
        const std::string_view line = yaml.substr(start, end - start);
        const std::size_t indent = std::min(line.find_first_not_of(' '), line.size());
        // blockIndent is the indentation of the line that opened the block, npos outside one.
        // Empty and deeper lines are copied, because quotes in them are content.
        if (blockIndent != std::string_view::npos && (line.empty() || indent > blockIndent)) {
            out += line;  // inside a literal block
        } else {
            // The line that ends a block may itself open the next one.
            blockIndent = opensLiteralBlock(line) ? indent : std::string_view::npos;
            out += cleanLine(line, buffer);
        }
        if (end == yaml.size()) {
            break;
        }
        out += '\n';
        start = end + 1;
    }
    return out;
}

}  // namespace pkg_pubspec
