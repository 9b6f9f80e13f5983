/*
 * Reads and writes the settings record in the rendezvous directory. read_settings_file is the one
 * reader: it bounds the size, requires UTF-8, parses strictly while refusing duplicate keys, and
 * falls back to the default record on any failure. The load functions wrap it, and only the
 * start-time one reports an oversized file. Saves replace the file whole with pretty-printed JSON.
 */
#include "app/settings_store.h"

#include <cstdio>

#include "codecs/parse.h"
#include "codecs/records.h"
#include "codecs/write.h"
#include "os/files.h"
#include "util/utf8.h"

namespace app {

SettingsFileRead read_settings_file(const std::filesystem::path& file) {
  const os::BoundedText read = os::read_bounded_file(file, kMaxSettingsFileBytes);
  if (read.too_large) return {.settings = Settings{}, .too_large = true};
  const std::optional<std::string>& text = read.text;
  // Empty braces give a default Settings with too_large false, so missing and malformed files look
  // alike.
  if (!text || !util::is_valid_utf8(*text)) return {};
  auto value = codecs::parse_strict(*text, codecs::Duplicates::refuse);
  if (!value) return {};
  auto settings = codecs::read_settings(*value, codecs::MemberOrder::as_written);
  if (!settings) return {};
  return {.settings = std::move(*settings), .too_large = false};
}

Settings load_settings_file(const std::filesystem::path& file) {
  return read_settings_file(file).settings;
}

Settings load_settings(const Cells& cells) {
  const std::filesystem::path* dir = cells.rendezvous_dir.get();
  if (dir == nullptr) return Settings{};
  return load_settings_file(*dir / kSettingsFile);
}

Settings load_settings_at_start(const Cells& cells) {
  const std::filesystem::path* dir = cells.rendezvous_dir.get();
  if (dir == nullptr) return Settings{};
  const std::filesystem::path file = *dir / kSettingsFile;
  SettingsFileRead read = read_settings_file(file);
  // Only the size is reported; other bad files fall back to the defaults silently.
  if (read.too_large) {
    std::fprintf(stderr, "%s ignored: it is larger than 64 KiB; the default settings are used\n",
                 file.c_str());
    std::fflush(stderr);
  }
  return std::move(read.settings);
}

util::Status save_settings_file(const std::filesystem::path& file, const Settings& settings) {
  return os::replace_file(file, codecs::write_pretty(codecs::to_json(settings)));
}

}  // namespace app
