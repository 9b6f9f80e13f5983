#pragma once

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "app/cells.h"
#include "app/commands.h"
#include "fake_framework.h"
#include "util/json.h"
#include "util/result.h"

namespace testing_support {

// A window configuration as one line, so a test states it in one place:
// "label page title WxH [min WxH] flags".
inline std::string describe(const fw::WindowConfig& w) {
  const auto size = [](double width, double height) {
    return std::to_string(static_cast<int>(width)) + "x" + std::to_string(static_cast<int>(height));
  };
  std::string out =
      w.label + " " + w.page + " " + w.title + " " + size(w.size.width, w.size.height);
  if (w.min_size) out += " min " + size(w.min_size->width, w.min_size->height);
  for (const auto& [on, name] : {std::pair{w.transparent, "transparent"},
                                 {w.always_on_top, "on-top"},
                                 {w.skip_taskbar, "no-taskbar"},
                                 {w.decorations, "decorated"},
                                 {w.visible, "visible"},
                                 {w.resizable, "resizable"},
                                 {w.focus, "focus"},
                                 {w.ends_app_when_lost, "ends-app-when-lost"}})
    if (on) out += std::string(" ") + name;
  return out;
}

// A fresh directory under /tmp (or under `base`), removed with the object.
class TempDir {
 public:
  explicit TempDir(const std::filesystem::path& base = "/tmp") {
    std::string pattern = (base / "vrek-native-XXXXXX").string();
    path_ = mkdtemp(pattern.data());
  }
  ~TempDir() {
    std::error_code ignored;
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ignored);
    std::filesystem::remove_all(path_, ignored);
  }
  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

 private:
  std::filesystem::path path_;
};

inline void write_file(const std::filesystem::path& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
}

inline std::string read_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Calls a command as the bridge would and collects its one answer.
struct Outcome {
  bool handled = false;
  int answers = 0;
  std::optional<util::Json> value;
  std::optional<std::string> error;
};

class Harness {
 public:
  fake::App app;
  app::Cells cells;
  std::vector<std::string> opened_urls;
  uint32_t idle = 0;
  app::Services services{
      .open_in_browser =
          [this](std::string url) {
            opened_urls.push_back(std::move(url));
            return util::ok_status();
          },
      .idle_ms = [this] { return idle; },
  };

  Outcome call(const std::string& command, const util::Json& args = util::Json::object(),
               std::shared_ptr<fw::Window> caller = nullptr) {
    Outcome outcome;
    fw::Invocation invocation{command, args, std::move(caller),
                              [&outcome](util::Result<util::Json> r) {
                                ++outcome.answers;
                                if (r) {
                                  outcome.value = *r;
                                } else {
                                  outcome.error = r.error();
                                }
                              }};
    outcome.handled = app::dispatch(app, cells, services, invocation);
    return outcome;
  }
  // The rejection text of a call that must be rejected, "" otherwise.
  std::string rejection(const std::string& command, const util::Json& args) {
    return call(command, args).error.value_or("");
  }
};

#ifdef VREK_SOURCE_DIR
// The project's version, from package.json, where it is written once.
inline std::string project_version() {
  const auto package =
      util::Json::parse(read_file(std::filesystem::path(VREK_SOURCE_DIR) / "package.json"));
  return package.at("version").get<std::string>();
}
#endif

}  // namespace testing_support
