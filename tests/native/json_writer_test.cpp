/*
 * Checks the text the codecs layer writes: floats as the shortest text that reads back to the same
 * double, which characters JSON strings escape, and the exact pretty and compact forms of the
 * settings and hit-debug records. The compact form is checked against the pretty form with its
 * layout stripped. The hit-debug zero record is checked against text built from the member types
 * in the contract file, so the test follows that file instead of a copied list of members.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <string_view>

#include "app/records.h"
#include "codecs/records.h"
#include "codecs/write.h"
#include "test_support.h"

namespace {

TEST(FloatText, ShortestRoundTripWithTheTwoNotations) {
  // The cases fix where each notation applies: 1e15 stays fixed while 1e16 becomes "1e+16", and
  // 0.00001 stays fixed while 1e-6 becomes "1e-6". Whole values keep a ".0", positive exponents
  // carry a "+", and negative exponents have no leading zero.
  const std::pair<double, const char*> cases[] = {
      {0.1, "0.1"},
      {1e16, "1e+16"},
      {1e15, "1000000000000000.0"},
      {1e-6, "1e-6"},
      {0.00001, "0.00001"},
      {-0.0, "-0.0"},
      {0.0, "0.0"},
      {5.0, "5.0"},
      {2.0, "2.0"},
      {1.35, "1.35"},
      {8000.0, "8000.0"},
      {1.5e-7, "1.5e-7"},
      {-998.5, "-998.5"},
      {194.66666666666666, "194.66666666666666"},
      {1.7777777777777777, "1.7777777777777777"},
      {123456789012345.6, "123456789012345.6"},
      {1.5e300, "1.5e+300"},
      {std::numeric_limits<double>::denorm_min(), "5e-324"},
  };
  for (const auto& [value, text] : cases) {
    EXPECT_EQ(codecs::float_text(value), text) << text;
    // The text must parse back to the identical double. -0.0 compares equal to 0.0 here, so only
    // the text comparison above checks the sign of zero.
    EXPECT_EQ(std::strtod(codecs::float_text(value).c_str(), nullptr), value) << text;
  }
}

TEST(JsonString, EscapesOnlyWhatJsonNeeds) {
  EXPECT_EQ(codecs::json_string("a\"b\\c"), R"("a\"b\\c")");
  EXPECT_EQ(codecs::json_string("\b\f\n\r\t"), R"("\b\f\n\r\t")");
  EXPECT_EQ(codecs::json_string(std::string("\x01\x1f\x7f", 3)), "\"\\u0001\\u001f\x7f\"");
  EXPECT_EQ(codecs::json_string("像素"), "\"像素\"");
}

TEST(SettingsForms, DefaultRecordPrettyIsTenLinesWithoutFinalBreak) {
  // Two-space indent, ": " after each name, and no trailing newline. Float members keep ".0"
  // (5.0), while integer members (5000) do not.
  const std::string text = codecs::write_pretty(codecs::to_json(records::Settings{}));
  EXPECT_EQ(text,
            "{\n"
            "  \"bubble_style\": \"classic\",\n"
            "  \"bubble_ms\": 5000,\n"
            "  \"sound\": true,\n"
            "  \"pet_scale\": 1.35,\n"
            "  \"bubble_scale\": 1.2,\n"
            "  \"lines\": true,\n"
            "  \"balance_alert\": true,\n"
            "  \"balance_threshold\": 5.0\n"
            "}");
}

// The pretty form without its line breaks, indents and the space after each
// name; none of the record's strings holds any of them.
std::string without_layout(std::string text) {
  // "\n  " is removed before "\n" so each indent goes with its break; in the other order the
  // indent spaces would stay. After an erase, the search resumes at the same index because the
  // text has shifted left.
  for (const std::string_view layout : {"\n  ", "\n"}) {
    for (size_t at = text.find(layout); at != std::string::npos; at = text.find(layout, at))
      text.erase(at, layout.size());
  }
  // at + 2 skips the closing quote and the colon, so only the space is erased.
  for (size_t at = text.find("\": "); at != std::string::npos; at = text.find("\": ", at))
    text.erase(at + 2, 1);
  return text;
}

TEST(SettingsForms, CompactHasNoWhiteSpace) {
  records::Settings s;
  // An integer is assigned, but the member is written as 2.0: the member's type decides the form,
  // not the value.
  s.pet_scale = 2;
  const std::string text = codecs::write_compact(codecs::to_json(s));
  EXPECT_EQ(text, without_layout(codecs::write_pretty(codecs::to_json(s))));
  EXPECT_EQ(text.find_first_of(" \t\r\n"), std::string::npos) << text;
  EXPECT_NE(text.find(R"("pet_scale":2.0,)"), std::string::npos) << text;
}

// The zero record's text from the written record: its members in order, each
// as its written type writes zero.
std::string zero_hit_debug_text() {
  // VREK_CONTRACT_FILE is a build-time path. Its records.HitDebug entry maps each member name to a
  // type name, read in the order items() yields them.
  const util::Json written = util::Json::parse(testing_support::read_file(VREK_CONTRACT_FILE))
                                 .at("records")
                                 .at("HitDebug");
  std::string text = "{";
  for (const auto& [name, type] : written.items()) {
    // Every type other than f64 and boolean writes zero as a bare "0".
    const std::string zero = type == "f64" ? "0.0" : type == "boolean" ? "false" : "0";
    // A size above 1 means something follows the "{", so every member except the first is preceded
    // by a comma.
    text += (text.size() > 1 ? ",\"" : "\"") + name + "\":" + zero;
  }
  return text + "}";
}

TEST(HitDebugForm, ZeroRecordKeepsFloatsAsFloats) {
  // After the zero record, the members set below show which members are floats: cursor_x and scale
  // gain ".0", while origin_x is written as an integer.
  EXPECT_EQ(codecs::write_compact(codecs::to_json(records::HitDebug{})), zero_hit_debug_text());
  records::HitDebug d;
  d.cursor_x = 812;
  d.origin_x = -1920;
  d.scale = 1;
  const std::string text = codecs::write_compact(codecs::to_json(d));
  EXPECT_NE(text.find(R"("cursor_x":812.0)"), std::string::npos);
  EXPECT_NE(text.find(R"("origin_x":-1920)"), std::string::npos);
  EXPECT_NE(text.find(R"("scale":1.0)"), std::string::npos);
}

TEST(PrettyForm, NestedAndEmptyContainers) {
  const util::Json value = util::Json::parse(R"({"a":[1,{}],"b":[]})");
  // Empty containers stay on one line as {} and [], and each nesting level adds two spaces of
  // indent.
  EXPECT_EQ(codecs::write_pretty(value), "{\n  \"a\": [\n    1,\n    {}\n  ],\n  \"b\": []\n}");
}

}  // namespace
