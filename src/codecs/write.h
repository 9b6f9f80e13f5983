#pragma once

#include <string>
#include <string_view>

#include "util/json.h"

namespace codecs {

// The shortest digits that read back to the same double; plain notation for
// decimal exponents -5 to 15 with ".0" kept on whole values, otherwise
// "<d>[.<ddd>]e<sign><exponent>" (1e+16, 1.5e-7).
std::string float_text(double value);

// A JSON string literal: quotation mark and backslash escaped, \b \f \n \r \t,
// other control characters as \u00xx, everything else as its UTF-8 bytes.
std::string json_string(std::string_view text);

// One line, no white space between tokens.
std::string write_compact(const util::Json& value);

// One member or element per line, indented by two spaces, "key": value, no
// line break after the last closing bracket.
std::string write_pretty(const util::Json& value);

}  // namespace codecs
