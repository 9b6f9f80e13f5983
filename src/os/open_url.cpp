#include "os/open_url.h"

#include <gio/gdesktopappinfo.h>
#include <gio/gio.h>
#include <sys/stat.h>

#include <optional>

#include "os/end_signals.h"
#include "os/process_umask.h"
#include "os/start_environment.h"
#include "util/thread_entry.h"

namespace os {

namespace {

// Runs in the handler's process before it starts: the user's own mask,
// not the narrower one her processes keep. umask is safe to call there.
void restore_user_umask(gpointer mask) { ::umask(static_cast<mode_t>(GPOINTER_TO_UINT(mask))); }

// Starts the registered handler of the address's scheme; false when there is
// none that starts as a program of its own.
bool launch_handler(const char* address, GAppLaunchContext* context, mode_t mask) {
  const char* scheme = g_uri_peek_scheme(address);
  if (scheme == nullptr) return false;
  GAppInfo* handler = g_app_info_get_default_for_uri_scheme(scheme);
  if (handler == nullptr) return false;
  bool started = false;
  if (G_IS_DESKTOP_APP_INFO(handler)) {
    GList uris{};
    uris.data = const_cast<char*>(address);
    GError* error = nullptr;
    g_desktop_app_info_launch_uris_as_manager(G_DESKTOP_APP_INFO(handler), &uris, context,
                                              G_SPAWN_SEARCH_PATH, restore_user_umask,
                                              GUINT_TO_POINTER(mask), nullptr, nullptr, &error);
    if (error != nullptr) g_error_free(error);
    // Tried: a handler that failed is not tried another way.
    started = true;
  }
  g_object_unref(handler);
  return started;
}

}  // namespace

util::Status open_in_default_browser(std::string url) {
  return util::start_detached_thread("open-url", [address = std::move(url)] {
    // The browser inherits this thread's signal mask: it must end on the
    // signals that end any program of the user's.
    release_end_signals();
    // The handler gets the user's environment, without what was set for
    // the web views' own processes.
    GAppLaunchContext* context = g_app_launch_context_new();
    for (const std::string& name : variables_added_since_start()) {
      g_app_launch_context_unsetenv(context, name.c_str());
    }
    // And the user's own umask, set in its process alone: hers stays narrow.
    const std::optional<mode_t> mask = user_umask();
    if (!mask || !launch_handler(address.c_str(), context, *mask)) {
      GError* error = nullptr;
      // No shell: GIO starts the registered handler with the address as one
      // argument.
      g_app_info_launch_default_for_uri(address.c_str(), context, &error);
      if (error != nullptr) g_error_free(error);
    }
    g_object_unref(context);
  });
}

}  // namespace os
