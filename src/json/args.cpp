/*
 * Reads a command's named arguments. Find looks up the key and gives the missing-key rejection,
 * and each typed reader checks the value's type. Wrap adds the command and key to any failure from
 * a type check or a record reader.
 */
#include "json/args.h"

#include "json/reasons.h"
#include "json/records.h"

namespace json {

fw::Result<const fw::Json*> Args::find(std::string_view key) const {
  // Arguments that are not an object are treated like an object without the key, so every read
  // fails as missing.
  if (args_.is_object()) {
    const auto at = args_.find(std::string(key));
    if (at != args_.end()) return &*at;
  }
  return fw::fail<const fw::Json*>(invalid_args(command_, key, missing_key(command_, key)));
}

template <typename T>
fw::Result<T> Args::wrap(std::string_view key, fw::Result<T> read) const {
  if (read) return read;
  return fw::fail<T>(invalid_args(command_, key, read.error()));
}

fw::Result<bool> Args::boolean(std::string_view key) const {
  auto value = find(key);
  if (!value) return fw::fail<bool>(value.error());
  const fw::Json& v = **value;
  if (!v.is_boolean()) return wrap(key, fw::fail<bool>(invalid_type(v, "a boolean")));
  return v.get<bool>();
}

fw::Result<std::string> Args::string(std::string_view key) const {
  auto value = find(key);
  if (!value) return fw::fail<std::string>(value.error());
  const fw::Json& v = **value;
  if (!v.is_string()) return wrap(key, fw::fail<std::string>(invalid_type(v, "a string")));
  return v.get<std::string>();
}

fw::Result<fw::Json> Args::any(std::string_view key) const {
  auto value = find(key);
  if (!value) return fw::fail<fw::Json>(value.error());
  return **value;
}

fw::Result<std::vector<records::Rect>> Args::rects(std::string_view key) const {
  auto value = find(key);
  if (!value) return fw::fail<std::vector<records::Rect>>(value.error());
  return wrap(key, read_rects(**value));
}

fw::Result<records::Settings> Args::settings(std::string_view key) const {
  auto value = find(key);
  if (!value) return fw::fail<records::Settings>(value.error());
  // Settings arguments are examined in name order, so when several members are wrong, the first by
  // byte order is the one reported.
  return wrap(key, read_settings(**value, MemberOrder::by_name));
}

}  // namespace json
