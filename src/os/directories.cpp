#include "os/directories.h"

#include <glib/gstdio.h>

#include <cerrno>

#include "os/error_text.h"

namespace os {

util::Status create_private_directories(const std::filesystem::path& path) {
  // Only what is missing is made, and made with this mode; what exists keeps
  // the mode its owner gave it.
  if (g_mkdir_with_parents(path.c_str(), 0700) != 0) return util::fail(os_error_text(errno));
  return util::ok_status();
}

}  // namespace os
