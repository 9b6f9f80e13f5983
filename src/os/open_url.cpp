#include "os/open_url.h"

#include <gio/gio.h>

#include "os/end_signals.h"
#include "os/start_environment.h"
#include "util/thread_entry.h"

namespace os {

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
    GError* error = nullptr;
    // No shell: GIO starts the registered handler with the address as one
    // argument.
    g_app_info_launch_default_for_uri(address.c_str(), context, &error);
    if (error != nullptr) g_error_free(error);
    g_object_unref(context);
  });
}

}  // namespace os
