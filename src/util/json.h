#pragma once

#include <nlohmann/json.hpp>

namespace util {

// Objects keep their members in insertion order, so records serialize with
// their fields in declaration order.
using Json = nlohmann::ordered_json;

}  // namespace util
