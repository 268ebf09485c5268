#include "pkg_core/mixins/zm_tracer_mixin.h"

#include <string>
#include <vector>

namespace pkg_core {

namespace {

constexpr std::string_view kUnknown = "<unknown>";

bool isIdentifierChar(char c) {
    const auto u = static_cast<unsigned char>(c);
    return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || c == '_' ||
           c == '$' || u >= 0x80;
}

// Length of the operator name that starts at pos ("operator<", "operator()",
// "operator bool", "operator delete[]"), or 0 when no operator name starts there. Its
// brackets and blanks must not count as structure.
size_t operatorLength(std::string_view s, size_t pos) {
    constexpr std::string_view keyword = "operator";
    if (s.substr(pos, keyword.size()) != keyword || (pos > 0 && isIdentifierChar(s[pos - 1]))) {
        return 0;
    }
    size_t i = pos + keyword.size();
    if (i < s.size() && isIdentifierChar(s[i])) {
        return 0;  // an identifier that merely starts with "operator"
    }
    if (s.substr(i, 2) == "()" || s.substr(i, 2) == "[]") {
        return i + 2 - pos;
    }
    if (i < s.size() && s[i] == '"') {  // literal operator: operator""_suffix
        const size_t close = s.find('"', i + 1);
        i = close == std::string_view::npos ? s.size() : close + 1;
        while (i < s.size() && (s[i] == ' ' || isIdentifierChar(s[i]))) {
            ++i;
        }
        return i - pos;
    }
    constexpr std::string_view symbols = "+-*/%^&|~!=<>,";
    size_t j = i;
    while (j < s.size() && symbols.find(s[j]) != std::string_view::npos) {
        ++j;
    }
    if (j > i) {
        return j - pos;
    }
    // Conversion functions and new/delete: a type name up to the parameter list.
    int angles = 0;
    while (j < s.size() && !(s[j] == '(' && angles == 0)) {
        if (s[j] == '<') {
            ++angles;
        } else if (s[j] == '>' && angles > 0) {
            --angles;
        }
        ++j;
    }
    while (j > i && s[j - 1] == ' ') {
        --j;
    }
    return j - pos;
}

// Walks s, calling visit(index, depthBefore, depthAfter) for every character outside
// operator names; depth counts the open brackets. A closing bracket closes its own kind only, so a
// ">" inside parentheses does not end a template argument list.
template <typename Visit>
void walk(std::string_view s, Visit visit) {
    std::string open;
    for (size_t i = 0; i < s.size();) {
        if (const size_t n = operatorLength(s, i); n > 0) {
            i += n;
            continue;
        }
        const char c = s[i];
        const size_t depthBefore = open.size();
        switch (c) {
            case '(':
            case '[':
            case '{':
            case '<':
                open.push_back(c);
                break;
            case ')':
            case ']':
            case '}': {
                const char opener = c == ')' ? '(' : c == ']' ? '[' : '{';
                const size_t at = open.rfind(opener);
                if (at != std::string::npos) {
                    open.resize(at);
                }
                break;
            }
            case '>':
                if (!open.empty() && open.back() == '<') {
                    open.pop_back();
                }
                break;
            default:
                break;
        }
        if (!visit(i, depthBefore, open.size())) {
            return;
        }
        ++i;
    }
}

// Splits s at separators that stand outside all brackets.
std::vector<std::string_view> splitTopLevel(std::string_view s, std::string_view separator) {
    std::vector<std::string_view> parts;
    size_t start = 0;
    size_t skipUntil = 0;
    walk(s, [&](size_t i, size_t depth, size_t) {
        if (i >= skipUntil && depth == 0 && s.substr(i, separator.size()) == separator) {
            parts.push_back(s.substr(start, i - start));
            start = i + separator.size();
            skipUntil = start;
        }
        return true;
    });
    parts.push_back(s.substr(start));
    return parts;
}

bool hasTopLevelParenthesis(std::string_view s) {
    bool found = false;
    walk(s, [&](size_t i, size_t depth, size_t) {
        found = s[i] == '(' && depth == 0;
        return !found;
    });
    return found;
}

// Index of the bracket that closes the one at s[0], or npos.
size_t matchingClose(std::string_view s) {
    size_t result = std::string_view::npos;
    walk(s, [&](size_t i, size_t, size_t depth) {
        if (i > 0 && depth == 0) {
            result = i;
            return false;
        }
        return true;
    });
    return result;
}

bool startsWith(std::string_view s, std::string_view prefix) {
    return s.substr(0, prefix.size()) == prefix;
}

std::string_view trimmed(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) {
        s.remove_prefix(1);
    }
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) {
        s.remove_suffix(1);
    }
    return s;
}

// The name of one scope component: "Tpl<T>" -> "Tpl", "m(int)" -> "m",
// "operator<(const X&)" -> "operator<".
std::string_view baseName(std::string_view component) {
    if (const size_t n = operatorLength(component, 0); n > 0) {
        return trimmed(component.substr(0, n));
    }
    const size_t end = component.find_first_of("(<[");
    return trimmed(component.substr(0, end));
}

// The qualified name with its parameter list, from a whole signature.
std::string_view qualifiedName(std::string_view s) {
    for (int guard = 0; guard < 8; ++guard) {
        const auto words = splitTopLevel(s, " ");
        std::string_view chosen;
        for (auto it = words.rbegin(); it != words.rend(); ++it) {
            const std::string_view word = *it;
            if (!word.empty() && hasTopLevelParenthesis(word) && !startsWith(word, "noexcept") &&
                !startsWith(word, "throw(")) {
                chosen = word;
                break;
            }
        }
        if (chosen.empty()) {
            // No parameter list: a bare name, as some compilers give it.
            for (auto it = words.rbegin(); it != words.rend(); ++it) {
                if (!it->empty()) {
                    chosen = *it;
                    break;
                }
            }
        }
        while (!chosen.empty() && (chosen.front() == '*' || chosen.front() == '&')) {
            chosen.remove_prefix(1);
        }
        // A function returning a function pointer: "(*ns::f())(int)".
        if (!chosen.empty() && chosen.front() == '(') {
            const size_t close = matchingClose(chosen);
            if (close != std::string_view::npos && chosen.substr(close + 1, 2) != "::") {
                s = trimmed(chosen.substr(1, close - 1));
                continue;
            }
        }
        return chosen;
    }
    return {};
}

std::string contextOf(std::string_view s) {
    s = trimmed(s);
    // Template arguments described after the signature: " [with T = int]", " [T = int]".
    if (!s.empty() && s.back() == ']') {
        int depth = 0;
        for (size_t i = s.size(); i-- > 0;) {
            depth += s[i] == ']' ? 1 : s[i] == '[' ? -1 : 0;
            if (depth == 0) {
                if (i > 0 && s[i - 1] == ' ') {
                    s = trimmed(s.substr(0, i));
                }
                break;
            }
        }
    }
    for (const std::string_view prefix :
         {"virtual thunk to ", "non-virtual thunk to ", "covariant return thunk to "}) {
        if (startsWith(s, prefix)) {
            s.remove_prefix(prefix.size());
        }
    }
    const std::string_view name = qualifiedName(s);
    if (name.empty()) {
        return std::string(kUnknown);
    }

    std::vector<std::string_view> names;
    bool afterClosure = false;
    for (const std::string_view component : splitTopLevel(name, "::")) {
        const std::string_view part = trimmed(component);
        if (part.empty() || part == "{anonymous}" || part == "(anonymous namespace)") {
            continue;
        }
        const char first = part.front();
        if (first == '<' || first == '(' || first == '{') {
            // A lambda or another unnamed class: it counts as the enclosing method.
            afterClosure = true;
            continue;
        }
        const std::string_view base = baseName(part);
        if (afterClosure && base == "operator()") {
            afterClosure = false;
            continue;
        }
        afterClosure = false;
        if (!base.empty()) {
            names.push_back(base);
        }
    }
    if (names.empty()) {
        return std::string(kUnknown);
    }
    if (names.size() == 1) {
        return std::string(names.back());
    }
    return std::string(names[names.size() - 2]) + "." + std::string(names.back());
}

QString withMessage(const QString& context, const std::optional<QString>& message) {
    return message ? context + QLatin1Char('(') + *message + QLatin1Char(')') : context;
}

}  // namespace

QString ZMTracerMixin::contextOfApp(std::string_view functionName) {
    return QString::fromStdString(contextOf(functionName));
}

void ZMTracerMixin::trace(const ZMLogger& logger, const std::optional<QString>& message,
                          ZMSourceLocation location) {
    if (!ZMLogger::isLoggable(ZMLogLevel::INFO)) {
        return;
    }
    const char* function = location.function_name();
    logger.info(withMessage(contextOfApp(function ? function : ""), message));
}

void ZMTracerMixin::error(const ZMLogger& logger, const QString& message,
                          ZMSourceLocation location) {
    if (!ZMLogger::isLoggable(ZMLogLevel::SEVERE)) {
        return;
    }
    const char* function = location.function_name();
    logger.severe(withMessage(contextOfApp(function ? function : ""), message));
}

}  // namespace pkg_core
