#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "records/hit_types.h"
#include "records/settings.h"
#include "util/json.h"
#include "util/result.h"

namespace codecs {

// A command's named arguments. Each read names the key and the command in
// its rejection: "invalid args `<key>` for command `<name>`: <reason>".
class Args {
 public:
  Args(const util::Json& args, std::string_view command) : args_(args), command_(command) {}

  util::Result<bool> boolean(std::string_view key) const;
  util::Result<std::string> string(std::string_view key) const;
  // Any JSON value, null included.
  util::Result<util::Json> any(std::string_view key) const;
  util::Result<std::vector<records::Rect>> rects(std::string_view key) const;
  util::Result<records::Settings> settings(std::string_view key) const;

 private:
  // The value under the key, or the wrapped missing-key text.
  util::Result<const util::Json*> find(std::string_view key) const;
  template <typename T>
  util::Result<T> wrap(std::string_view key, util::Result<T> read) const;

  const util::Json& args_;
  std::string command_;
};

}  // namespace codecs
