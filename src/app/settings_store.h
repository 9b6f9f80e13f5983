#pragma once

#include <cstddef>
#include <filesystem>

#include "app/cells.h"
#include "app/records.h"
#include "util/result.h"

namespace app {

inline constexpr const char* kSettingsFile = "settings.json";

// The record is a few hundred bytes; a larger file is ignored unread.
inline constexpr size_t kMaxSettingsFileBytes = 64 * 1024;

// What reading the file gave: the record in it, or the whole default record
// for a missing, unreadable, non-UTF-8, non-strict or ill-typed file and
// for one larger than kMaxSettingsFileBytes, which too_large tells apart.
struct SettingsFileRead {
  Settings settings;
  bool too_large = false;
};
SettingsFileRead read_settings_file(const std::filesystem::path& file);

// The record of read_settings_file. Never fails, logs nothing, repairs
// nothing.
Settings load_settings_file(const std::filesystem::path& file);

// The stored record of the rendezvous directory; defaults while it is unset.
Settings load_settings(const Cells& cells);

// The same record, read once at start: a file ignored for its size is
// named in one line on standard error, so that the user learns why her
// settings are not used.
Settings load_settings_at_start(const Cells& cells);

// The record in the pretty form, replacing the file whole; a file that
// cannot be written is left as it is and the save fails with the system's
// text.
util::Status save_settings_file(const std::filesystem::path& file, const Settings& settings);

}  // namespace app
