#include "os/open_url.h"

#include <gio/gio.h>

#include <system_error>
#include <thread>

namespace os {

fw::Status open_in_default_browser(std::string url) {
  try {
    std::thread([address = std::move(url)] {
      GError* error = nullptr;
      // No shell: GIO starts the registered handler with the address as one
      // argument.
      g_app_info_launch_default_for_uri(address.c_str(), nullptr, &error);
      if (error != nullptr) g_error_free(error);
    }).detach();
  } catch (const std::system_error& e) {
    return fw::fail(std::string("failed to spawn thread: ") + e.what());
  }
  return fw::ok_status();
}

}  // namespace os
