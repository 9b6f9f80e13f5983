/*
 * Reads typed command arguments out of a JSON object and turns every failure into the bridge's
 * wrapped rejection text. Each public reader first calls find, which yields either a pointer into
 * the held JSON or the already wrapped missing-key text. A type mismatch, or a reason from a
 * record reader, then goes through wrap, which adds the key and command. Args holds only a
 * reference to the JSON, so that value must outlive it.
 */
#include "codecs/args.h"

#include "codecs/reasons.h"
#include "codecs/records.h"

namespace codecs {

// A value that is not an object is treated like one lacking the key: both give the missing-key
// text wrapped with the command.
util::Result<const util::Json*> Args::find(std::string_view key) const {
  if (args_.is_object()) {
    const auto at = args_.find(std::string(key));
    if (at != args_.end()) return &*at;
  }
  return util::fail<const util::Json*>(invalid_args(command_, key, missing_key(command_, key)));
}

template <typename T>
util::Result<T> Args::wrap(std::string_view key, util::Result<T> read) const {
  // Success passes through unchanged; only an error is rewrapped. For example, key "x" on command
  // "open" with reason r becomes "invalid args `x` for command `open`: r".
  if (read) return read;
  return util::fail<T>(invalid_args(command_, key, read.error()));
}

util::Result<bool> Args::boolean(std::string_view key) const {
  auto value = find(key);
  // The error from find is already wrapped, so it is returned as is to avoid a second prefix.
  if (!value) return util::fail<bool>(value.error());
  const util::Json& v = **value;
  if (!v.is_boolean()) return wrap(key, util::fail<bool>(invalid_type(v, "a boolean")));
  return v.get<bool>();
}

util::Result<std::string> Args::string(std::string_view key) const {
  auto value = find(key);
  if (!value) return util::fail<std::string>(value.error());
  const util::Json& v = **value;
  if (!v.is_string()) return wrap(key, util::fail<std::string>(invalid_type(v, "a string")));
  return v.get<std::string>();
}

util::Result<util::Json> Args::any(std::string_view key) const {
  auto value = find(key);
  if (!value) return util::fail<util::Json>(value.error());
  return **value;
}

util::Result<std::vector<records::Rect>> Args::rects(std::string_view key) const {
  auto value = find(key);
  if (!value) return util::fail<std::vector<records::Rect>>(value.error());
  return wrap(key, read_rects(**value));
}

util::Result<records::Settings> Args::settings(std::string_view key) const {
  auto value = find(key);
  if (!value) return util::fail<records::Settings>(value.error());
  // Members are examined in name order, so when several are wrong the first in byte order is the
  // one named.
  return wrap(key, read_settings(**value, MemberOrder::by_name));
}

}  // namespace codecs
