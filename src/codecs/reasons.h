#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "util/json.h"

// The JSON reader's texts, built in one place so that every record and
// argument reports a mismatch in the same words.
namespace codecs {

// How a value met is named: "null", "boolean `true`", "integer `5`",
// "floating point `8000.0`", "string \"x\"", "sequence", "map".
std::string describe(const util::Json& value);

std::string invalid_type(const util::Json& found, std::string_view expected);
std::string invalid_length(size_t length, std::string_view expected);
std::string invalid_integer_value(std::string_view integer_text, std::string_view expected);
std::string missing_field(std::string_view field);

// The bridge's wrapper around an argument's reason.
std::string invalid_args(std::string_view command, std::string_view key, std::string_view reason);
std::string missing_key(std::string_view command, std::string_view key);

}  // namespace codecs
