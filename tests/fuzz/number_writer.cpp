// Writers: a double's text reads back to the same bits and is a JSON number;
// a string literal and a whole parsed document read back equal.
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

#include "codecs/parse.h"
#include "codecs/write.h"
#include "fuzz_support.h"
#include "util/utf8.h"

namespace {

using fuzz_support::require;

// NaN and infinities have no JSON spelling, so they are skipped. Bits are compared with memcmp so
// that -0.0 must keep its sign, which == would not catch.
void check_float(double value) {
  if (!std::isfinite(value)) return;
  const std::string text = codecs::float_text(value);
  char* end = nullptr;
  const double back = std::strtod(text.c_str(), &end);
  require(end == text.c_str() + text.size(), "the whole text is a number");
  require(std::memcmp(&back, &value, sizeof value) == 0, "the text reads back to the same bits");
  const auto parsed = codecs::parse_strict(text, codecs::Duplicates::refuse);
  require(parsed && parsed->is_number_float(), "the text is a JSON floating-point number");
}

void check_document(std::string_view text) {
  if (util::is_valid_utf8(text)) {
    // Any valid UTF-8 text quoted as a JSON string literal must parse back to that very text.
    const auto literal =
        codecs::parse_strict(codecs::json_string(text), codecs::Duplicates::refuse);
    require(literal && literal->is_string() && literal->get<std::string>() == text,
            "a string literal reads back to its text");
  }
  // Read leniently here, but each written form is reread refusing duplicates, so the writers must
  // emit every member once.
  const auto value = codecs::parse_strict(text, codecs::Duplicates::last_wins);
  if (!value) return;
  for (const std::string& written : {codecs::write_compact(*value), codecs::write_pretty(*value)}) {
    const auto back = codecs::parse_strict(written, codecs::Duplicates::refuse);
    require(back && *back == *value, "a written document reads back equal");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The first eight bytes are taken as a double; shorter inputs only exercise the document checks.
  if (size >= sizeof(double)) {
    double value;
    std::memcpy(&value, data, sizeof value);
    check_float(value);
  }
  check_document(fuzz_support::text_of(data, size));
  return 0;
}
