#include "app/lines_file.h"

#include "codecs/parse.h"
#include "util/utf8.h"

namespace app {

namespace {

constexpr std::string_view kPools[] = {"done", "error",  "canceled",   "start",
                                       "long", "streak", "low-balance"};

}  // namespace

std::optional<std::string> lines_file_refusal(std::string_view text) {
  if (text.empty()) return std::nullopt;  // no user file, as the page takes it
  if (!util::is_valid_utf8(text)) return "it is not UTF-8 text";
  auto value = codecs::parse_strict(text, codecs::Duplicates::last_wins);
  if (!value) return "it is not valid JSON (" + value.error() + ")";
  // These values stand for "no user file", and the page takes them so.
  const util::Json& v = *value;
  if (v.is_null() || v == false || v == 0 || v == "") return std::nullopt;
  if (!v.is_object()) return "its top level is not an object of line pools";
  for (std::string_view pool : kPools) {
    const auto found = value->find(std::string(pool));
    if (found != value->end() && !found->is_array())
      return "its pool \"" + std::string(pool) + "\" is not a list of lines";
  }
  return std::nullopt;
}

}  // namespace app
