/*
 * Builds the reader's rejection texts from small templates around describe, which names a JSON
 * value by its kind and, for scalars, by its value. Floats go through float_text and strings
 * through json_string, so reported values look as the writers print them. invalid_args can wrap
 * any of the other reasons with the key and command.
 */
#include "codecs/reasons.h"

#include "codecs/write.h"

namespace codecs {

std::string describe(const util::Json& value) {
  switch (value.type()) {
    case util::Json::value_t::null:
      return "null";
    case util::Json::value_t::boolean:
      return value.get<bool>() ? "boolean `true`" : "boolean `false`";
    case util::Json::value_t::number_integer:
      // Signed and unsigned integers print the same way; for example, -3 gives "integer `-3`".
      return "integer `" + std::to_string(value.get<int64_t>()) + "`";
    case util::Json::value_t::number_unsigned:
      return "integer `" + std::to_string(value.get<uint64_t>()) + "`";
    case util::Json::value_t::number_float:
      // float_text keeps ".0" on whole values, so a float 8000 is told apart from the integer
      // 8000.
      return "floating point `" + float_text(value.get<double>()) + "`";
    case util::Json::value_t::string:
      // The string is quoted and escaped, so a value holding a quotation mark or line feed keeps
      // the message on one line.
      return "string " + json_string(value.get_ref<const std::string&>());
    case util::Json::value_t::array:
      return "sequence";
    case util::Json::value_t::object:
      return "map";
    default:
      // This covers the library's remaining kinds, such as binary or discarded values.
      return "unknown";
  }
}

std::string invalid_type(const util::Json& found, std::string_view expected) {
  // For example, true where a string is wanted gives "invalid type: boolean `true`, expected a
  // string".
  return "invalid type: " + describe(found) + ", expected " + std::string(expected);
}

std::string invalid_length(size_t length, std::string_view expected) {
  return "invalid length " + std::to_string(length) + ", expected " + std::string(expected);
}

std::string invalid_integer_value(std::string_view integer_text, std::string_view expected) {
  return "invalid value: integer `" + std::string(integer_text) + "`, expected " +
         std::string(expected);
}

std::string missing_field(std::string_view field) {
  return "missing field `" + std::string(field) + "`";
}

std::string invalid_args(std::string_view command, std::string_view key, std::string_view reason) {
  return "invalid args `" + std::string(key) + "` for command `" + std::string(command) +
         "`: " + std::string(reason);
}

std::string missing_key(std::string_view command, std::string_view key) {
  // Unlike the other texts, this one puts no backticks around the names.
  return "command " + std::string(command) + " missing required key " + std::string(key);
}

}  // namespace codecs
