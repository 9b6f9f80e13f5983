#pragma once

#include <filesystem>

#include "util/result.h"

namespace os {

// Creates the directory and any missing parents, each 0700 whatever the
// umask (before the umask can only narrow it). Directories that exist, or
// links to them, are left as they are. Errors carry the system's text.
util::Status create_private_directories(const std::filesystem::path& path);

}  // namespace os
