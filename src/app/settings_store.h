#pragma once

#include <cstddef>
#include <filesystem>

#include "app/cells.h"
#include "app/records.h"
#include "framework/result.h"

namespace app {

inline constexpr const char* kSettingsFile = "settings.json";

// The record is a few hundred bytes; a larger file is ignored unread.
inline constexpr size_t kMaxSettingsFileBytes = 64 * 1024;

// The record in the file, or the whole default record for a missing,
// unreadable, non-UTF-8, non-strict or ill-typed file, and for one larger
// than kMaxSettingsFileBytes, which alone is noted on standard error. Never
// fails, repairs nothing.
Settings load_settings_file(const std::filesystem::path& file);

// The stored record of the rendezvous directory; defaults while it is unset.
Settings load_settings(const Cells& cells);

// The record in the pretty form, replacing the file whole; a file that
// cannot be written is left as it is and the save fails with the system's
// text.
fw::Status save_settings_file(const std::filesystem::path& file, const Settings& settings);

}  // namespace app
