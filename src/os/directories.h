#pragma once

#include <filesystem>
#include <initializer_list>

#include "util/result.h"

namespace os {

// Creates the directory and any missing parents, each 0700, which a umask
// can only narrow. Directories that exist, or links to them, are left as
// they are. Errors carry the system's text.
util::Status create_private_directories(const std::filesystem::path& path);

// Makes the directory, and the named folders and regular files in it, the
// owner's alone where the group or others may write there: the caller's
// own only, none reached through a link. A directory that is a link is left
// as it is, and with it what it holds. Failures are ignored.
void narrow_open_entries(const std::filesystem::path& dir,
                         std::initializer_list<const char*> entries);

}  // namespace os
