#pragma once

#include "pkg_pubspec/common/json.h"

#include <string>
#include <string_view>

namespace pkg_pubspec {

// Writes a tree as block YAML with an indentation of two spaces. A map entry holding a scalar
// or an empty collection is one line "key: value"; one holding a non-empty collection is
// "key:" followed by the collection two spaces further in; a list item is "- " and its
// first line. Texts are bare unless they could be misread, then double-quoted; texts with
// line breaks are literal blocks ("|" or "|-") where a literal block carries them exactly.
std::string writeYaml(const Json& tree);

// Whether a one-line text written bare would be read back as something else.
bool needsQuotes(std::string_view text);

// Unquotes the value at the end of a line where the quotes are not needed: only when the
// bare value reads back as the same text. Lines of literal blocks are left alone.
std::string removeNeedlessQuotes(std::string_view yaml);

}  // namespace pkg_pubspec
