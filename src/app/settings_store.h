#pragma once

#include <filesystem>

#include "app/cells.h"
#include "app/records.h"
#include "framework/result.h"

namespace app {

inline constexpr const char* kSettingsFile = "settings.json";

// The record in the file, or the whole default record for a missing,
// unreadable, non-UTF-8, non-strict or ill-typed file. Never fails, logs
// nothing, repairs nothing.
Settings load_settings_file(const std::filesystem::path& file);

// The stored record of the rendezvous directory; defaults while it is unset.
Settings load_settings(const Cells& cells);

// The record in the pretty form, replacing the file whole.
fw::Status save_settings_file(const std::filesystem::path& file, const Settings& settings);

}  // namespace app
