#pragma once

#include <string_view>

#include "util/json.h"
#include "util/result.h"

namespace codecs {

enum class Duplicates { refuse, last_wins };

// Strict JSON text holding one value: only space, tab, line feed and carriage
// return around it; a byte-order mark, comments, trailing commas, NaN and
// numbers beyond the double range are errors. Object members keep the order
// of the text.
util::Result<util::Json> parse_strict(std::string_view text, Duplicates duplicates);

}  // namespace codecs
