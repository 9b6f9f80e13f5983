/*
 * Decodes UTF-8 one sequence at a time, checking the second byte against a narrowed range so that
 * overlong forms, surrogates and values above U+10FFFF fail early; is_valid_utf8 walks these
 * steps.
 */
#include "util/utf8.h"

namespace util {

Utf8Step next_utf8(std::string_view text, size_t at) {
  const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
  // at must be below text.size(), because the lead byte is read without a check.
  const unsigned char lead = byte(at);
  if (lead < 0x80) return {lead, 1, true};
  size_t length = 0;
  char32_t cp = 0;
  unsigned char low = 0x80, high = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2, cp = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3, cp = lead & 0x0F;
    // E0 9F BF would be overlong, ED A0 80 a surrogate, F4 90 80 80 above U+10FFFF; each fails at
    // its second byte.
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4, cp = lead & 0x07;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return {0xFFFD, 1, false};
  }
  for (size_t k = 1; k < length; ++k) {
    const bool in_range = at + k < text.size() && byte(at + k) >= (k == 1 ? low : 0x80) &&
                          byte(at + k) <= (k == 1 ? high : 0xBF);
    if (!in_range) return {0xFFFD, k, false};
    cp = (cp << 6) | (byte(at + k) & 0x3F);
  }
  return {cp, length, true};
}

bool is_valid_utf8(std::string_view text) {
  for (size_t i = 0; i < text.size();) {
    const Utf8Step step = next_utf8(text, i);
    if (!step.valid) return false;
    i += step.length;
  }
  return true;
}

}  // namespace util
