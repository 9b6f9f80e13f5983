#include "framework/gtk/web_context.h"

#include <system_error>

#include "framework/data_dir.h"
#include "framework/gtk/asset_scheme.h"
#include "framework/gtk/engine_abort.h"
#include "framework/gtk/gobject_handles.h"
#include "framework/gtk/web_extension.h"
#include "framework/gtk/web_process_env.h"
#include "os/directories.h"
#include "util/env.h"

namespace fw::gtk {

namespace {

// Local storage and the rest of the web views' data live beside the
// application's own files, so they survive restarts; the engine's disk
// cache lives in the user's cache directory, out of what backups copy.
WebKitWebsiteDataManager* new_data_manager(const std::string& identifier,
                                           const util::Result<std::filesystem::path>& dir) {
  if (!dir) return webkit_website_data_manager_new_ephemeral();
  const std::string base = (*dir / "webview").string();
  // Both folders are made here rather than by the engine, so that they and
  // the folders above them that are missing are private whatever the
  // umask, and with them all the engine keeps inside.
  g_mkdir_with_parents(base.c_str(), 0700);
  // One an earlier version left open to others is made hers again.
  os::narrow_open_entries(base, {});
  // The cache that earlier versions kept beside the data is only a cache.
  std::error_code ignored;
  std::filesystem::remove_all(*dir / "webview-cache", ignored);
  if (auto cache = resolve_app_cache_dir(identifier, util::env_value)) {
    const std::string cache_dir = cache->string();
    g_mkdir_with_parents(cache_dir.c_str(), 0700);
    os::narrow_open_entries(cache_dir, {});
    return webkit_website_data_manager_new("base-data-directory", base.c_str(),
                                           "base-cache-directory", cache_dir.c_str(), nullptr);
  }
  // Without a home the engine takes GLib's cache directory, named by the
  // program name, which is the identifier too.
  return webkit_website_data_manager_new("base-data-directory", base.c_str(), nullptr);
}

}  // namespace

util::Result<WebContextSetup> create_web_context(
    const std::string& identifier, const util::Result<std::filesystem::path>& data_dir,
    const AssetTable& assets) {
  WebKitWebsiteDataManager* data = new_data_manager(identifier, data_dir);
  const GObjectRef<WebKitWebsiteDataManager> held(data);
  // Her pages need no cookies; a service on a port a descriptor names could
  // otherwise set one that every later handshake to 127.0.0.1 carries.
  webkit_cookie_manager_set_accept_policy(webkit_website_data_manager_get_cookie_manager(data),
                                          WEBKIT_COOKIE_POLICY_ACCEPT_NEVER);
  prepare_web_process_environment();
  report_engine_launch_aborts();
  WebKitWebContext* context = webkit_web_context_new_with_website_data_manager(data);
  if (!context) return util::fail<WebContextSetup>("failed to create the web context");
  auto extension_dir = use_web_extension(context);
  if (!extension_dir) return util::fail<WebContextSetup>(extension_dir.error());
  // A memory cache lets pictures decoded ahead of display be shown without
  // being fetched again.
  webkit_web_context_set_cache_model(context, WEBKIT_CACHE_MODEL_DOCUMENT_BROWSER);
  register_asset_scheme(context, assets);
  return WebContextSetup{context, *extension_dir};
}

}  // namespace fw::gtk
