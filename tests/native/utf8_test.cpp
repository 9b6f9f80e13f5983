#include "util/utf8.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct Case {
  std::string text;
  char32_t code_point;
  size_t length;
  bool valid;
};

TEST(Utf8, StepsOverOneSequenceOrTheMaximalInvalidPrefix) {
  const std::vector<Case> cases = {
      {"a", U'a', 1, true},
      {"\xC3\xA9", U'é', 2, true},
      {"\xE5\xB9\xB3", U'平', 3, true},
      {"\xF0\x9F\x98\x80", U'😀', 4, true},
      {"\xF4\x8F\xBF\xBF", 0x10FFFF, 4, true},
      {"\xC0\xAF", 0xFFFD, 1, false},          // overlong lead
      {"\xE0\x80\x80", 0xFFFD, 1, false},      // overlong three bytes
      {"\xED\xA0\x80", 0xFFFD, 1, false},      // a surrogate
      {"\xF4\x90\x80\x80", 0xFFFD, 1, false},  // above U+10FFFF
      {"\xE5\xB9", 0xFFFD, 2, false},          // cut short
      {"\xE5\xB9x", 0xFFFD, 2, false},
      {"\x80", 0xFFFD, 1, false},
      {"\xFF", 0xFFFD, 1, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.text));
    const util::Utf8Step step = util::next_utf8(c.text, 0);
    EXPECT_EQ(step.code_point, c.code_point);
    EXPECT_EQ(step.length, c.length);
    EXPECT_EQ(step.valid, c.valid);
    EXPECT_EQ(util::is_valid_utf8(c.text), c.valid && c.length == c.text.size());
  }
  EXPECT_TRUE(util::is_valid_utf8(""));
  EXPECT_TRUE(util::is_valid_utf8("平常 ok"));
  EXPECT_FALSE(util::is_valid_utf8("ok \xE5"));
}

}  // namespace
