#pragma once

#include "pkg_pubspec/common/json.h"

#include <QString>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace pkg_pubspec {

// A YAML value as read: a typed scalar, a list or a map. Map entries stay in document order.
class YamlNode {
public:
    enum class Kind : std::uint8_t { null, boolean, integer, real, text, list, map };

    YamlNode() = default;
    YamlNode(Kind kind, std::string text) : kind(kind), text(std::move(text)) {}

    bool isNull() const { return kind == Kind::null; }
    bool isText() const { return kind == Kind::text; }
    bool isList() const { return kind == Kind::list; }
    bool isMap() const { return kind == Kind::map; }

    std::size_t mapSize() const { return items.size() / 2; }
    const YamlNode& keyAt(std::size_t i) const { return items[2 * i]; }
    const YamlNode& valueAt(std::size_t i) const { return items[2 * i + 1]; }
    // The value under the first text key equal to key, or nullptr.
    const YamlNode* find(std::string_view key) const;

    QString toQString() const { return QString::fromUtf8(text.data(), qsizetype(text.size())); }

    Kind kind = Kind::null;
    // A scalar's text as read (after escapes and folding).
    std::string text;
    // A list's items; a map's keys and values, alternating.
    std::vector<YamlNode> items;
};

// How a plain (unquoted) scalar is typed by the YAML 1.2 core schema.
YamlNode::Kind plainScalarKind(std::string_view text);

// "a text", "a map", ... for messages.
const char* kindName(YamlNode::Kind kind);

// The text form of a value: a text as is, "null", "true"/"false", an integer in decimal, a
// real number as written, lists and maps in flow form.
QString textForm(const YamlNode& node);

// The value as a tree value: scalars typed, maps with their keys' text forms as keys.
Json toJson(const YamlNode& node);

}  // namespace pkg_pubspec
