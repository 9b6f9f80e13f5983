#pragma once

#include <filesystem>

#include "framework/result.h"

namespace os {

// Opens (creating it empty when missing) and exclusively locks the file. The
// descriptor is the lock: it stays open for the life of the process and the
// kernel releases it however the process ends. Fails while another process
// holds the lock, or when the file cannot be opened.
fw::Result<int> take_instance_lock(const std::filesystem::path& path);

}  // namespace os
