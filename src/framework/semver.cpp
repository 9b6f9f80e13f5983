/*
 * Parses semantic versions of the form major.minor.patch, optionally followed by -pre-release and
 * +build. Every kind of rejection gives the same error text, which quotes the input.
 */
#include <charconv>

#include "framework/context.h"

namespace fw {

namespace {

bool is_identifier_char(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-';
}

// Dot-separated non-empty identifiers; numeric ones without leading zeros
// when `numeric_rule` (pre-release).
bool valid_identifiers(std::string_view text, bool numeric_rule) {
  if (text.empty()) return false;
  size_t start = 0;
  // The loop also runs when start equals the size, so a trailing dot yields an empty last part and
  // is refused. For example, "1." gives the parts "1" and "", and the empty one fails.
  while (start <= text.size()) {
    const size_t dot = std::min(text.find('.', start), text.size());
    const std::string_view part = text.substr(start, dot - start);
    if (part.empty()) return false;
    bool digits = true;
    for (char c : part) {
      if (!is_identifier_char(c)) return false;
      digits = digits && c >= '0' && c <= '9';
    }
    if (numeric_rule && digits && part.size() > 1 && part[0] == '0') return false;
    start = dot + 1;
  }
  return true;
}

bool parse_number(std::string_view text, uint64_t& out) {
  // A leading zero is refused unless the number is exactly "0". from_chars also fails on overflow
  // past uint64_t and on any sign or trailing character.
  if (text.empty() || (text.size() > 1 && text[0] == '0')) return false;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
  return ec == std::errc() && end == text.data() + text.size();
}

}  // namespace

util::Result<SemVer> SemVer::parse(std::string_view text) {
  SemVer v;
  const auto invalid = [&] {
    return util::fail<SemVer>("invalid semantic version: \"" + std::string(text) + "\"");
  };
  std::string_view rest = text;
  // The build part is split off first, at the first '+'. A '-' inside it, as in "1.0.0+a-b", is
  // therefore not taken as a pre-release.
  if (const size_t plus = rest.find('+'); plus != std::string_view::npos) {
    v.build = std::string(rest.substr(plus + 1));
    if (!valid_identifiers(v.build, false)) return invalid();
    rest = rest.substr(0, plus);
  }
  if (const size_t dash = rest.find('-'); dash != std::string_view::npos) {
    v.pre_release = std::string(rest.substr(dash + 1));
    if (!valid_identifiers(v.pre_release, true)) return invalid();
    rest = rest.substr(0, dash);
  }
  const size_t first = rest.find('.');
  const size_t second = first == std::string_view::npos ? first : rest.find('.', first + 1);
  if (second == std::string_view::npos || rest.find('.', second + 1) != std::string_view::npos)
    return invalid();
  if (!parse_number(rest.substr(0, first), v.major) ||
      !parse_number(rest.substr(first + 1, second - first - 1), v.minor) ||
      !parse_number(rest.substr(second + 1), v.patch))
    return invalid();
  return v;
}

}  // namespace fw
