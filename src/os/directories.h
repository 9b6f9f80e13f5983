#pragma once

#include <filesystem>

#include "util/result.h"

namespace os {

// Creates the directory and any missing parents, each 0700, which a umask
// can only narrow. Directories that exist, or links to them, are left as
// they are. Errors carry the system's text.
util::Status create_private_directories(const std::filesystem::path& path);

}  // namespace os
