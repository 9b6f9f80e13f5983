#include "json/parse.h"

#include <set>
#include <string>
#include <vector>

namespace json {

fw::Result<fw::Json> parse_strict(std::string_view text, Duplicates duplicates) {
  // The library skips a leading byte-order mark; a file that has one is not
  // strict JSON.
  if (text.starts_with("\xEF\xBB\xBF")) return fw::fail<fw::Json>("byte-order mark");

  // The library keeps one of two equal member names silently; the parser
  // callback sees every name, so a repeat can be caught per object.
  std::vector<std::set<std::string>> open_objects;
  bool repeated = false;
  const auto watch = [&](int, fw::Json::parse_event_t event, fw::Json& parsed) {
    if (duplicates == Duplicates::refuse) {
      if (event == fw::Json::parse_event_t::object_start) {
        open_objects.emplace_back();
      } else if (event == fw::Json::parse_event_t::object_end) {
        if (!open_objects.empty()) open_objects.pop_back();
      } else if (event == fw::Json::parse_event_t::key && !open_objects.empty()) {
        if (!open_objects.back().insert(parsed.get<std::string>()).second) repeated = true;
      }
    }
    return true;
  };
  fw::Json value = fw::Json::parse(text.begin(), text.end(), watch, /*allow_exceptions=*/false,
                                   /*ignore_comments=*/false);
  if (value.is_discarded()) return fw::fail<fw::Json>("syntax error");
  if (repeated) return fw::fail<fw::Json>("duplicate member");
  return value;
}

}  // namespace json
