#include "app/settings_store.h"

#include <cstdio>

#include "framework/utf8.h"
#include "json/parse.h"
#include "json/records.h"
#include "json/write.h"
#include "os/files.h"

namespace app {

Settings load_settings_file(const std::filesystem::path& file) {
  const os::BoundedText read = os::read_bounded_file(file, kMaxSettingsFileBytes);
  if (read.too_large) {
    std::fprintf(stderr, "%s ignored: it is larger than 64 KiB; the default settings are used\n",
                 file.c_str());
    return Settings{};
  }
  const std::optional<std::string>& text = read.text;
  if (!text || !fw::is_valid_utf8(*text)) return Settings{};
  auto value = json::parse_strict(*text, json::Duplicates::refuse);
  if (!value) return Settings{};
  auto settings = json::read_settings(*value, json::MemberOrder::as_written);
  return settings ? *settings : Settings{};
}

Settings load_settings(const Cells& cells) {
  const std::filesystem::path* dir = cells.rendezvous_dir.get();
  if (dir == nullptr) return Settings{};
  return load_settings_file(*dir / kSettingsFile);
}

fw::Status save_settings_file(const std::filesystem::path& file, const Settings& settings) {
  return os::replace_file(file, json::write_pretty(json::to_json(settings)));
}

}  // namespace app
