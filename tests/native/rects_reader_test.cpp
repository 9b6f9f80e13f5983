/*
 * Checks codecs::read_rects, which turns a parsed JSON sequence into rectangles, by the exact
 * error text it gives for each wrong input and by how its object and array element forms compare.
 * The helper reason maps a result to its error text, or to an empty string on success, so one
 * table can hold both.
 */
#include <gtest/gtest.h>

#include "codecs/records.h"

namespace {

std::string reason(const char* text) {
  auto read = codecs::read_rects(util::Json::parse(text));
  // An empty string means the read succeeded. Every case in the table expects a failure, so an
  // empty result there is itself a mismatch.
  return read ? "" : read.error();
}

TEST(RectsReader, Reasons) {
  const std::pair<const char*, const char*> cases[] = {
      {"[[1,2,3]]", "invalid length 3, expected struct Rect with 4 elements"},
      {"[[]]", "invalid length 0, expected struct Rect with 4 elements"},
      {"[[1,2,3,4,5]]", "invalid length 5, expected fewer elements in array"},
      {"[[1,2,3,4,\"x\"]]", "invalid length 5, expected fewer elements in array"},
      {"[[1,\"a\"]]", "invalid type: string \"a\", expected f64"},
      {"[5]", "invalid type: integer `5`, expected struct Rect"},
      {"[null]", "invalid type: null, expected struct Rect"},
      {"null", "invalid type: null, expected a sequence"},
      {"{}", "invalid type: map, expected a sequence"},
      {"\"abc\"", "invalid type: string \"abc\", expected a sequence"},
      {R"([{"x":1,"y":2,"w":3}])", "missing field `h`"},
      {R"([{"x":true,"y":2,"w":3,"h":4}])", "invalid type: boolean `true`, expected f64"},
      {R"([{"X":1,"Y":2,"W":3,"H":4}])", "missing field `x`"},
      // A wrong type is reported before a missing member, h before x.
      {R"([{"x":"a","h":null}])", "invalid type: null, expected f64"},
      {R"([{"y":"a"}])", "invalid type: string \"a\", expected f64"},
      {R"([{"w":1,"h":1}])", "missing field `x`"},
      // The first bad element ends the reading.
      {R"([[1,2,3,4],[1],{"x":1}])", "invalid length 1, expected struct Rect with 4 elements"},
  };
  // The input text is streamed after a failed check to name the case, since several cases share
  // one expected reason.
  for (const auto& [text, expected] : cases) EXPECT_EQ(reason(text), expected) << text;
}

TEST(RectsReader, ObjectAndArrayFormsAreTheSame) {
  auto object =
      codecs::read_rects(util::Json::parse(R"([{"x":10,"y":20,"w":100,"h":200,"z":"?"}])"));
  auto array = codecs::read_rects(util::Json::parse("[[10,20.0,1e2,200]]"));
  ASSERT_TRUE(object);
  ASSERT_TRUE(array);
  // The object form ignores the unknown member z, and the array form reads 20.0 and 1e2 as the
  // same numbers as 20 and 100, so both give equal vectors.
  EXPECT_EQ(*object, *array);
  EXPECT_EQ(object->at(0), (records::Rect{.x = 10, .y = 20, .w = 100, .h = 200}));

  auto values = codecs::read_rects(util::Json::parse("[[-1.5,0,0,-7],[]]"));
  // One bad element fails the whole read even after a good one, so the result is a failure rather
  // than the good elements alone.
  EXPECT_FALSE(values);
  auto kept = codecs::read_rects(util::Json::parse("[[-1.5,0,0,-7]]"));
  ASSERT_TRUE(kept);
  // Negative values are kept as given. The designated initializer leaves y and w at their
  // defaults, which must then equal the 0 read for them.
  EXPECT_EQ(kept->at(0), (records::Rect{.x = -1.5, .h = -7}));
  // An empty JSON array reads as an empty vector, not as an error; the dereference relies on that
  // read succeeding.
  EXPECT_TRUE(codecs::read_rects(util::Json::array())->empty());
}

}  // namespace
