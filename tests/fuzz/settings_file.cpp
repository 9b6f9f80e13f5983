// Settings: the file store and the reader agree on any text; a record that
// is read is written in the pretty form and reads back equal, and its array
// form reads back equal too.
#include <string>

#include "app/settings_store.h"
#include "codecs/parse.h"
#include "codecs/records.h"
#include "codecs/write.h"
#include "fuzz_support.h"
#include "test_support.h"
#include "util/utf8.h"

namespace {

using fuzz_support::require;

// What the store should make of a text, worked out through the reader.
app::Settings expected_from(std::string_view text) {
  if (text.size() > app::kMaxSettingsFileBytes) return {};
  if (!util::is_valid_utf8(text)) return {};
  const auto value = codecs::parse_strict(text, codecs::Duplicates::refuse);
  if (!value) return {};
  const auto as_written = codecs::read_settings(*value, codecs::MemberOrder::as_written);
  const auto by_name = codecs::read_settings(*value, codecs::MemberOrder::by_name);
  // The order only decides which bad member is named.
  require(as_written.ok() == by_name.ok(), "both orders accept the same values");
  if (!as_written) return {};
  require(*as_written == *by_name, "both orders read the same record");
  return *as_written;
}

void check_round_trip(const std::filesystem::path& file, const app::Settings& settings) {
  require(static_cast<bool>(app::save_settings_file(file, settings)), "the record is saved");
  const std::string written = testing_support::read_file(file);
  const app::Settings back = app::load_settings_file(file);
  require(back == settings, "what is written reads back equal");
  require(codecs::write_pretty(codecs::to_json(back)) == written, "and is written the same again");

  const util::Json object = codecs::to_json(settings);
  util::Json array = util::Json::array();
  for (const auto& [name, value] : object.items()) array.push_back(value);
  const auto from_array = codecs::read_settings(array, codecs::MemberOrder::by_name);
  require(from_array && *from_array == settings, "the array form reads back equal");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const testing_support::TempDir dir(fuzz_support::scratch_base());
  const std::filesystem::path file = dir / app::kSettingsFile;
  const std::string_view text = fuzz_support::text_of(data, size);
  testing_support::write_file(file, std::string(text));
  const app::Settings loaded = app::load_settings_file(file);
  require(loaded == expected_from(text), "the store reads the file as the reader does");
  check_round_trip(file, loaded);
  return 0;
}
