#include "codecs/parse.h"

#include <set>
#include <string>
#include <vector>

namespace codecs {

util::Result<util::Json> parse_strict(std::string_view text, Duplicates duplicates) {
  // The library skips a leading byte-order mark; a file that has one is not
  // strict JSON.
  if (text.starts_with("\xEF\xBB\xBF")) return util::fail<util::Json>("byte-order mark");

  // The library keeps one of two equal member names silently; the parser
  // callback sees every name, so a repeat can be caught per object.
  std::vector<std::set<std::string>> open_objects;
  bool repeated = false;
  const auto watch = [&](int, util::Json::parse_event_t event, util::Json& parsed) {
    if (duplicates == Duplicates::refuse) {
      if (event == util::Json::parse_event_t::object_start) {
        open_objects.emplace_back();
      } else if (event == util::Json::parse_event_t::object_end) {
        if (!open_objects.empty()) open_objects.pop_back();
      } else if (event == util::Json::parse_event_t::key && !open_objects.empty()) {
        if (!open_objects.back().insert(parsed.get<std::string>()).second) repeated = true;
      }
    }
    return true;
  };
  util::Json value = util::Json::parse(text.begin(), text.end(), watch, /*allow_exceptions=*/false,
                                       /*ignore_comments=*/false);
  if (value.is_discarded()) return util::fail<util::Json>("syntax error");
  if (repeated) return util::fail<util::Json>("duplicate member");
  return value;
}

}  // namespace codecs
