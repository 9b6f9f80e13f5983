#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "framework/json.h"
#include "framework/result.h"
#include "records/hit_types.h"
#include "records/settings.h"

namespace json {

// A command's named arguments. Each read names the key and the command in
// its rejection: "invalid args `<key>` for command `<name>`: <reason>".
class Args {
 public:
  Args(const fw::Json& args, std::string_view command) : args_(args), command_(command) {}

  fw::Result<bool> boolean(std::string_view key) const;
  fw::Result<std::string> string(std::string_view key) const;
  // Any JSON value, null included.
  fw::Result<fw::Json> any(std::string_view key) const;
  fw::Result<std::vector<records::Rect>> rects(std::string_view key) const;
  fw::Result<records::Settings> settings(std::string_view key) const;

 private:
  // The value under the key, or the wrapped missing-key text.
  fw::Result<const fw::Json*> find(std::string_view key) const;
  template <typename T>
  fw::Result<T> wrap(std::string_view key, fw::Result<T> read) const;

  const fw::Json& args_;
  std::string command_;
};

}  // namespace json
