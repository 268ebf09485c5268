#pragma once

#include "pkg_pubspec/utils/yaml_node.h"

#include <stdexcept>
#include <string_view>

namespace pkg_pubspec {

// A text that is not a readable YAML document.
class YamlError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Reads a YAML stream holding at most one document and returns its root (a null node for an
// empty stream). Plain scalars are typed by the YAML 1.2 core schema, quoted and block
// scalars are texts. Aliases are expanded, with the work bounded: more than 100000 nodes, a
// nesting deeper than 100 levels or aliases (and anchors) copying more than 16 MiB of text or
// ten times the input's size, whichever is larger, is an error, as are duplicate keys, unknown
// aliases, NUL characters and syntax errors. Throws YamlError.
YamlNode readYaml(std::string_view text);

}  // namespace pkg_pubspec
