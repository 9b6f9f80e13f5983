#pragma once

#include <filesystem>
#include <optional>

#include "util/result.h"

namespace os {

// Opens (creating it empty when missing) and exclusively locks the file. The
// descriptor is the lock: it stays open for the life of the process and the
// kernel releases it however the process ends. Nothing while another process
// of the same user holds the lock (or when /proc cannot tell whose it is);
// fails with "it is held by another user" when no process of hers holds it,
// when the lock cannot be had at all (the file cannot be opened or locked),
// with the system's text, or "it is not a regular file" for a link, a FIFO,
// a device or a socket at the path. A new file is 0600; one of hers that is
// open to others is made so.
util::Result<std::optional<int>> take_instance_lock(const std::filesystem::path& path);

}  // namespace os
