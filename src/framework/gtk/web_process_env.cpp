#include "framework/gtk/web_process_env.h"

#include <fcntl.h>
#include <glib.h>
#include <unistd.h>

#include <filesystem>
#include <system_error>

namespace fw::gtk {

namespace {

// Whether a DRM render node (a GPU that GL can use) can be opened.
bool has_render_node() {
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator("/dev/dri", error)) {
    if (entry.path().filename().string().rfind("renderD", 0) != 0) continue;
    const int fd = ::open(entry.path().c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0) continue;
    ::close(fd);
    return true;
  }
  return false;
}

}  // namespace

void prepare_web_process_environment() {
  if (!has_render_node()) g_setenv("WEBKIT_GST_DISABLE_GL_SINK", "1", FALSE);
  g_setenv("MALLOC_ARENA_MAX", "2", FALSE);
  g_setenv("MALLOC_TRIM_THRESHOLD_", "131072", FALSE);
  g_setenv("MALLOC_TOP_PAD_", "0", FALSE);
}

}  // namespace fw::gtk
