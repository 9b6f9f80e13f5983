/*
 * Serialises JSON to text with its own number and string formatting. write_compact and
 * write_pretty share write_value, which recurses through objects and arrays and hands scalars to
 * write_scalar. write_scalar uses float_text for doubles, and json_string formats both strings and
 * keys. float_text rewrites the shortest scientific digits from std::to_chars into plain or
 * exponent notation.
 */
#include "codecs/write.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

namespace codecs {

std::string float_text(double value) {
  char buffer[64];
  // Scientific form without a precision gives the shortest digits that round-trip; for example,
  // 1500.0 becomes "1.5e+03".
  const auto [end, ec] =
      std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
  (void)ec;  // 64 bytes hold every double in scientific form
  const std::string_view sci(buffer, static_cast<size_t>(end - buffer));

  const bool negative = !sci.empty() && sci.front() == '-';
  const size_t e_at = sci.find('e');
  std::string digits;
  // The digits are the mantissa without sign or point: "1.5e+03" gives digits "15" and exponent 3.
  for (char c : sci.substr(negative ? 1 : 0, e_at - (negative ? 1 : 0))) {
    if (c != '.') digits.push_back(c);
  }
  const int exponent = std::atoi(std::string(sci.substr(e_at + 1)).c_str());

  std::string out = negative ? "-" : "";
  // The point goes after exponent+1 digits. "15" with exponent 3 is padded to "1500.0", and
  // "12345" with exponent 1 gives "12.345". Zero comes from to_chars as "0e+00" and becomes "0.0".
  if (exponent >= 0 && exponent <= 15) {
    const size_t whole = static_cast<size_t>(exponent) + 1;
    if (digits.size() <= whole) {
      out += digits + std::string(whole - digits.size(), '0') + ".0";
    } else {
      out += digits.substr(0, whole) + "." + digits.substr(whole);
    }
  } else if (exponent < 0 && exponent >= -5) {
    // Small magnitudes get leading zeros: 1.5e-3 has digits "15" and exponent -3, giving "0.0015".
    out += "0." + std::string(static_cast<size_t>(-exponent - 1), '0') + digits;
  } else {
    // Outside -5 to 15 the exponent is written with an explicit sign and no zero padding; for
    // example, 1.2345e20 becomes "1.2345e+20".
    out += digits.substr(0, 1);
    if (digits.size() > 1) out += "." + digits.substr(1);
    out += exponent < 0 ? "e-" : "e+";
    out += std::to_string(std::abs(exponent));
  }
  return out;
}

std::string json_string(std::string_view text) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  out.reserve(text.size() + 2);
  out.push_back('"');
  for (char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    // The switch is on the char, but the control test uses the unsigned byte. Bytes 0x80 and above
    // therefore pass through unchanged, keeping multi-byte UTF-8 intact.
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\b':
        out += "\\b";
        break;
      case '\f':
        out += "\\f";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      default:
        if (byte < 0x20) {
          out += "\\u00";
          out.push_back(kHex[byte >> 4]);
          out.push_back(kHex[byte & 0xF]);
        } else {
          out.push_back(c);
        }
    }
  }
  out.push_back('"');
  return out;
}

namespace {

void write_scalar(const util::Json& value, std::string& out) {
  switch (value.type()) {
    case util::Json::value_t::null:
      out += "null";
      break;
    case util::Json::value_t::boolean:
      out += value.get<bool>() ? "true" : "false";
      break;
    case util::Json::value_t::number_integer:
      out += std::to_string(value.get<int64_t>());
      break;
    case util::Json::value_t::number_unsigned:
      out += std::to_string(value.get<uint64_t>());
      break;
    case util::Json::value_t::number_float: {
      const double d = value.get<double>();
      // JSON has no notation for these; they never come from a reader.
      out += std::isfinite(d) ? float_text(d) : "null";
      break;
    }
    case util::Json::value_t::string:
      out += json_string(value.get_ref<const std::string&>());
      break;
    // Objects and arrays never reach here from write_value; any other kind is written as null.
    default:
      out += "null";
      break;
  }
}

// indent is the nesting depth. Each level adds two spaces in pretty mode, while compact mode
// writes no line breaks or padding at all.
void write_value(const util::Json& value, std::string& out, int indent, bool pretty) {
  const auto newline = [&](int level) {
    if (!pretty) return;
    out.push_back('\n');
    out.append(static_cast<size_t>(level) * 2, ' ');
  };
  if (value.is_object()) {
    // Empty containers are written inline in both modes, so pretty output gives {} rather than
    // braces on separate lines.
    if (value.empty()) {
      out += "{}";
      return;
    }
    out.push_back('{');
    bool first = true;
    for (const auto& [key, member] : value.items()) {
      // The comma goes before the line break, so pretty lines end with it and the closing bracket
      // sits on its own line at the parent's depth.
      if (!first) out.push_back(',');
      first = false;
      newline(indent + 1);
      out += json_string(key);
      out += pretty ? ": " : ":";
      write_value(member, out, indent + 1, pretty);
    }
    newline(indent);
    out.push_back('}');
  } else if (value.is_array()) {
    if (value.empty()) {
      out += "[]";
      return;
    }
    out.push_back('[');
    bool first = true;
    for (const auto& element : value) {
      if (!first) out.push_back(',');
      first = false;
      newline(indent + 1);
      write_value(element, out, indent + 1, pretty);
    }
    newline(indent);
    out.push_back(']');
  } else {
    write_scalar(value, out);
  }
}

}  // namespace

std::string write_compact(const util::Json& value) {
  std::string out;
  write_value(value, out, 0, false);
  return out;
}

// Starting at depth zero indents top-level members by two spaces.
std::string write_pretty(const util::Json& value) {
  std::string out;
  write_value(value, out, 0, true);
  return out;
}

}  // namespace codecs
