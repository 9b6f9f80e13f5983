/*
 * Tests the settings reader and the settings file store. codecs::read_settings must give the exact
 * reason a JSON value is refused, and it must accept partial objects, positional arrays and
 * unknown keys. app::load_settings_file must fall back to the whole default record for any file
 * that is missing, malformed or out of range. Saves must read back bit for bit, keep floats in set
 * text forms and write through symbolic links. Helpers build an over-long positional array from
 * kSettingFields and pull one member's text out of the pretty-printed file.
 */
#include <gtest/gtest.h>

#include "app/settings_store.h"
#include "codecs/parse.h"
#include "codecs/records.h"
#include "codecs/write.h"
#include "records/settings_fields.h"
#include "test_support.h"

namespace {

using testing_support::TempDir;
using testing_support::write_file;

// These tests read members by name, and the reason text is empty when the read succeeds.
std::string reason(const std::string& text) {
  auto read = codecs::read_settings(util::Json::parse(text), codecs::MemberOrder::by_name);
  return read ? "" : read.error();
}

// The default record in the array form with one element more than there are
// fields; `wrong`, when named, is the field given an integer instead.
std::string one_element_too_many(std::string_view wrong = "") {
  // Each element is the default record's own value for that field, taken from its JSON form, so
  // only the extra element or the named wrong field can be at fault.
  util::Json array = util::Json::array();
  for (const records::SettingField& field : records::kSettingFields) {
    array.push_back(field.name == wrong ? util::Json(1)
                                        : codecs::to_json(records::Settings{}).at(field.name));
  }
  // The trailing 1 makes the length kSettingFields.size() + 1.
  array.push_back(1);
  return array.dump();
}

// The text of a member's value in the pretty form, without its comma.
std::string member_text(const std::string& pretty, const std::string& name) {
  // The match needs a newline and a two-space indent, so it finds a top-level member of the pretty
  // form. The value then runs to the end of its line.
  const std::string opening = "\n  \"" + name + "\": ";
  const size_t start = pretty.find(opening);
  if (start == std::string::npos) return "no member " + name;
  const size_t from = start + opening.size();
  // When no newline follows, find gives npos and substr takes the rest of the text.
  std::string value = pretty.substr(from, pretty.find('\n', from) - from);
  // Every member except the last ends in a comma. Dropping it lets both compare alike.
  if (value.ends_with(',')) value.pop_back();
  return value;
}

TEST(SettingsReader, ReasonsForArguments) {
  // 8e3 is reported as the float 8000.0. A number written with a fraction or an exponent is
  // refused for u32 even when it is whole, while -1 and 4294967296 fail by range, as value errors.
  const std::pair<std::string, std::string> cases[] = {
      {R"({"bubble_ms":8000.0})", "invalid type: floating point `8000.0`, expected u32"},
      {R"({"bubble_ms":8e3})", "invalid type: floating point `8000.0`, expected u32"},
      {R"({"bubble_ms":-1})", "invalid value: integer `-1`, expected u32"},
      {R"({"bubble_ms":4294967296})", "invalid value: integer `4294967296`, expected u32"},
      {R"({"bubble_ms":"fast"})", "invalid type: string \"fast\", expected u32"},
      {R"({"sound":1})", "invalid type: integer `1`, expected a boolean"},
      {R"({"lines":null})", "invalid type: null, expected a boolean"},
      {R"({"pet_scale":null})", "invalid type: null, expected f64"},
      {R"({"bubble_style":5})", "invalid type: integer `5`, expected a string"},
      {R"({"balance_threshold":[1]})", "invalid type: sequence, expected f64"},
      {R"({"bubble_style":{}})", "invalid type: map, expected a string"},
      {R"({"balance_alert":"a\"b"})", "invalid type: string \"a\\\"b\", expected a boolean"},
      {"null", "invalid type: null, expected struct Settings"},
      {"true", "invalid type: boolean `true`, expected struct Settings"},
      {"\"x\"", "invalid type: string \"x\", expected struct Settings"},
      {"1.5", "invalid type: floating point `1.5`, expected struct Settings"},
      // Several wrong members: the first in byte order names the error.
      {R"({"sound":1,"bubble_ms":8000.0})", "invalid type: floating point `8000.0`, expected u32"},
      {R"({"sound":1,"balance_alert":0})", "invalid type: integer `0`, expected a boolean"},
      // One element too many: the length, unless one of the fields is wrong.
      {one_element_too_many(), "invalid length " +
                                   std::to_string(records::kSettingFields.size() + 1) +
                                   ", expected fewer elements in array"},
      {one_element_too_many("sound"), "invalid type: integer `1`, expected a boolean"},
  };
  // The text is streamed after a failure because several cases expect the same reason.
  for (const auto& [text, expected] : cases) EXPECT_EQ(reason(text), expected) << text;
}

TEST(SettingsReader, AcceptsSubsetsArraysAndUnknownKeys) {
  // The integer 2 is accepted for the f64 pet_scale. The unknown key theme is dropped and does not
  // reappear when the record is written.
  auto partial = codecs::read_settings(util::Json::parse(R"({"pet_scale":2,"theme":"x"})"),
                                       codecs::MemberOrder::by_name);
  ASSERT_TRUE(partial);
  records::Settings expected;
  expected.pet_scale = 2.0;
  EXPECT_EQ(*partial, expected);
  EXPECT_EQ(codecs::write_compact(codecs::to_json(*partial)).find("theme"), std::string::npos);

  // Array elements fill fields by position, here the first two. sound is not given, so it keeps
  // its default, true.
  auto array =
      codecs::read_settings(util::Json::parse(R"(["dark",8000])"), codecs::MemberOrder::by_name);
  ASSERT_TRUE(array);
  EXPECT_EQ(array->bubble_style, "dark");
  EXPECT_EQ(array->bubble_ms, 8000u);
  EXPECT_EQ(array->sound, true);

  // An empty array sets no field and gives the default record.
  auto empty = codecs::read_settings(util::Json::array(), codecs::MemberOrder::by_name);
  ASSERT_TRUE(empty);
  EXPECT_EQ(*empty, records::Settings{});

  // At the edges, the u32 maximum 4294967295, an empty style and a negative threshold are all
  // accepted unchanged.
  auto edges = codecs::read_settings(
      util::Json::parse(R"({"bubble_ms":4294967295,"bubble_style":"","balance_threshold":-3})"),
      codecs::MemberOrder::by_name);
  ASSERT_TRUE(edges);
  EXPECT_EQ(edges->bubble_ms, 4294967295u);
  EXPECT_EQ(edges->balance_threshold, -3.0);
}

TEST(SettingsFile, BadFilesGiveTheWholeDefaultRecord) {
  TempDir dir;
  const auto file = dir / "settings.json";
  // A file that does not exist also reads as the defaults.
  EXPECT_EQ(app::load_settings_file(file), records::Settings{}) << "missing";

  // Each text fails the parser or the reader: trailing commas or text after the value, a comment,
  // a repeated member, out-of-range numbers, NaN, single quotes, an extra array element and a bare
  // string. One bad member discards the whole file, even beside a good one such as lines.
  const std::string bad[] = {
      "",
      " \n\t\r ",
      "\xEF\xBB\xBF{\"bubble_ms\":8000}",
      "{\"bubble_ms\":8000,}",
      "{\"bubble_ms\":8000} {}",
      "{\"bubble_ms\":8000} // note",
      "{\"bubble_ms\":8000,\"bubble_ms\":9000}",
      "{\"bubble_ms\":-1}",
      "{\"bubble_ms\":4294967296}",
      "{\"bubble_ms\":8000.0,\"lines\":false}",
      "{\"lines\":false,\"sound\":\"yes\"}",
      "{\"pet_scale\":1e400}",
      "{\"pet_scale\":NaN}",
      "{'bubble_ms':8000}",
      one_element_too_many(),
      "\"classic\"",
      "{\"bubble_style\":\"\xff\"}",
  };
  for (const std::string& text : bad) {
    write_file(file, text);
    EXPECT_EQ(app::load_settings_file(file), records::Settings{}) << text;
  }
  // A directory at the file's path cannot be read as text and also gives the defaults.
  std::filesystem::remove(file);
  std::filesystem::create_directory(file);
  EXPECT_EQ(app::load_settings_file(file), records::Settings{}) << "a directory";
}

TEST(SettingsFile, GoodFilesKeepTheirMembers) {
  TempDir dir;
  const auto file = dir / "settings.json";
  // Whitespace around the value is allowed, including a CRLF ending.
  write_file(file, "  {\"bubble_ms\": 8000}\r\n");
  records::Settings expected;
  expected.bubble_ms = 8000;
  EXPECT_EQ(app::load_settings_file(file), expected);

  // expected keeps bubble_ms 8000 from above, because the array's second element sets it again.
  write_file(file, "[\"dark\", 8000]");
  expected.bubble_style = "dark";
  EXPECT_EQ(app::load_settings_file(file), expected);

  // A repeated name inside a value that is not a field is still a repeat.
  write_file(file, "{\"other\":{\"a\":1,\"a\":2}}");
  // The whole file is refused, even though other is not a field and its value would be dropped.
  EXPECT_EQ(app::load_settings_file(file), records::Settings{});
  // The same name in two different objects is no repeat.
  write_file(file, "{\"other\":{\"a\":1},\"more\":{\"a\":2},\"lines\":false}");
  // lines is read as false, so the unknown objects were parsed and passed over.
  EXPECT_FALSE(app::load_settings_file(file).lines);
}

TEST(SettingsFile, WrittenRecordsReadBackBitForBit) {
  TempDir dir;
  const auto file = dir / "settings.json";
  // These values sit at the edges of the text forms: 0.1 has no exact binary value, 1e16 and 1e15
  // fall either side of the switch to an exponent, and the list adds small fractions, negative
  // zero and the largest finite double.
  const double thresholds[] = {0.1, 1e16, 1e15, 1e-6, 0.00001, -0.0, 1.7976931348623157e308};
  for (double t : thresholds) {
    records::Settings s;
    s.balance_threshold = t;
    // The style holds non-ASCII text, a quote, a newline and a backslash, which tests the writer's
    // escaping on the way back.
    s.bubble_style = "引号\"和\n换行\\";
    s.bubble_ms = 0;
    ASSERT_TRUE(app::save_settings_file(file, s));
    const records::Settings back = app::load_settings_file(file);
    EXPECT_EQ(back.bubble_style, s.bubble_style);
    // -0.0 equals 0.0 under ==, so the sign bit is compared on its own.
    EXPECT_EQ(std::signbit(back.balance_threshold), std::signbit(t));
    // float_text shows the written form of t in the failure message.
    EXPECT_EQ(back, s) << codecs::float_text(t);
  }
  const std::string text = testing_support::read_file(file);
  // Non-ASCII text is written as it is, while the quote, the newline and the backslash are
  // escaped.
  EXPECT_NE(text.find("\"bubble_style\": \"引号\\\"和\\n换行\\\\\""), std::string::npos) << text;
}

// A user who keeps the file elsewhere and links it keeps the link: the save
// replaces the file the link leads to, through relative links and chains.
TEST(SettingsFile, SavesWriteThroughSymbolicLinks) {
  TempDir dir;
  std::filesystem::create_directories(dir / "elsewhere");
  const auto kept = dir / "elsewhere" / "mine.json";
  // There are three chains: an absolute link, a relative link resolved from the link's own
  // directory, and a link to a link.
  const std::vector<std::vector<std::pair<std::string, std::string>>> chains = {
      {{"settings.json", (dir / "elsewhere" / "mine.json").string()}},
      {{"settings.json", "elsewhere/mine.json"}},
      {{"settings.json", "hop.json"}, {"hop.json", "elsewhere/mine.json"}},
  };
  for (const auto& chain : chains) {
    // Removing the target first makes the first save create it through the link.
    std::filesystem::remove(kept);
    for (const auto& [link, target] : chain) {
      std::filesystem::remove(dir / link);
      std::filesystem::create_symlink(target, dir / link);
    }
    records::Settings s;
    s.bubble_ms = 1234;
    ASSERT_TRUE(app::save_settings_file(dir / "settings.json", s));  // the target may not exist yet
    s.bubble_ms = 4321;
    // This second save replaces a target that already exists, so both creating and replacing go
    // through the link.
    ASSERT_TRUE(app::save_settings_file(dir / "settings.json", s));
    // The link itself survives, because the save did not put a regular file in its place.
    EXPECT_TRUE(std::filesystem::is_symlink(dir / "settings.json"));
    EXPECT_EQ(app::load_settings_file(kept).bubble_ms, 4321u);
    // No .tmp file is left next to the target.
    EXPECT_FALSE(std::filesystem::exists(dir / "elsewhere" / "mine.json.tmp"));
  }
}

TEST(SettingsFile, FloatFormsInTheFile) {
  TempDir dir;
  const auto file = dir / "settings.json";
  // A whole value keeps a trailing .0, 1e16 takes exponent form while 1e15 does not, and negative
  // zero keeps its sign.
  const std::pair<double, const char*> cases[] = {
      {0.1, "0.1"},   {1e16, "1e+16"},      {1e15, "1000000000000000.0"},
      {1e-6, "1e-6"}, {0.00001, "0.00001"}, {-0.0, "-0.0"},
  };
  for (const auto& [value, text] : cases) {
    records::Settings s;
    s.balance_threshold = value;
    ASSERT_TRUE(app::save_settings_file(file, s));
    EXPECT_EQ(member_text(testing_support::read_file(file), "balance_threshold"), text);
  }
}

// The settings file's fuzzer starts from every field's name, quoted as in
// the file.
TEST(SettingsFuzzDictionary, NamesEveryField) {
  // Each entry must be a line holding the field's name in escaped quotes, wrapped as a quoted
  // dictionary string, which matches the name as it appears in the file.
  const std::string dictionary =
      testing_support::read_file(VREK_SOURCE_DIR "/tests/fuzz/settings_file.dict");
  for (const records::SettingField& field : records::kSettingFields) {
    const std::string entry = "\n\"\\\"" + std::string(field.name) + "\\\"\"\n";
    EXPECT_NE(dictionary.find(entry), std::string::npos) << field.name;
  }
}

}  // namespace
