#include "framework/gtk/engine_abort.h"

#include <glib.h>

#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace fw::gtk {

namespace {

// The texts of the process launcher's fatal errors for a helper process that
// ended before it sent its process id.
bool is_launch_abort(std::string_view message) {
  return message.starts_with("readPIDFromPeer:") ||
         message.starts_with("Failed to read pid from child process");
}

void on_fatal_error(const gchar* domain, GLogLevelFlags level, const gchar* message, gpointer) {
  const std::string_view text = message ? message : "";
  if (!is_launch_abort(text)) {
    // Prints the error and traps, as without this hook.
    g_log_default_handler(domain, level, message, nullptr);
    return;
  }
  // GLib would trap once this returns; the process ends here instead, with
  // the engine's own text for whoever looks into it.
  std::fprintf(stderr,
               "a helper process of the web engine ended as it started, and the engine cannot go "
               "on after that (\"%s\"); the program ends and can be started again\n",
               message);
  std::fflush(stderr);
  std::_Exit(101);
}

}  // namespace

void report_engine_launch_aborts() {
  // The engine logs without a domain of its own.
  g_log_set_handler(
      nullptr,
      static_cast<GLogLevelFlags>(G_LOG_LEVEL_ERROR | G_LOG_FLAG_FATAL | G_LOG_FLAG_RECURSION),
      &on_fatal_error, nullptr);
}

}  // namespace fw::gtk
