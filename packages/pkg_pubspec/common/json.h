#pragma once

#include <nlohmann/json.hpp>

namespace pkg_pubspec {

// The writer's key-value tree: maps keep their insertion order, which is the output order.
using Json = nlohmann::ordered_json;

}  // namespace pkg_pubspec
