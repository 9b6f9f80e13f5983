#pragma once

#include <string_view>

namespace os {

// Who holds the flock that keeps the caller from an open file.
enum class LockHolder {
  hers,          // a process of the caller's own user
  someone_else,  // no process of hers does: another user's, or one hidden from her
  unknown,       // /proc cannot tell
};

// Looks through the processes of the caller's effective user for one that
// holds a flock on the file open at `fd`.
LockHolder find_lock_holder(int fd);

// Whether a /proc/<pid>/fdinfo/<fd> text shows a flock held through that
// descriptor.
bool fdinfo_shows_flock(std::string_view fdinfo);

}  // namespace os
