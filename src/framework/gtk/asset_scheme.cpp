/*
 * Serves app pages on the app's URI scheme from the embedded asset table. register_asset_scheme
 * installs serve as the handler, with the table as its data and no destroy function, so the table
 * must outlive the context. serve runs serve_asset under a guard. serve_asset resolves the
 * request's path and decodes the entry, then finishes the request with the bytes and a content
 * type, or with a not-found error.
 */
#include "framework/gtk/asset_scheme.h"

#include <string>

#include "framework/bridge_protocol.h"
#include "framework/gtk/callback_guard.h"
#include "framework/gtk/gobject_handles.h"

namespace fw::gtk {

namespace {

void fail_request(WebKitURISchemeRequest* request, GIOErrorEnum code, const char* message) {
  GError* error = g_error_new_literal(G_IO_ERROR, code, message);
  webkit_uri_scheme_request_finish_error(request, error);
  g_error_free(error);
}

void serve_asset(WebKitURISchemeRequest* request, const AssetTable& assets) {
  const char* path = webkit_uri_scheme_request_get_path(request);
  // A request without a path is looked up as the empty path.
  const AssetEntry* entry = resolve_asset(assets, path ? path : "");
  auto bytes = entry ? decode_asset(*entry) : util::fail<std::vector<uint8_t>>("no such asset");
  if (!bytes) {
    fail_request(request, G_IO_ERROR_NOT_FOUND, bytes.error().c_str());
    return;
  }
  // The type is chosen from the entry's key and the decoded bytes, before those bytes are moved
  // away.
  const std::string type = asset_content_type(entry->key, *bytes);
  // The bytes move to the heap so the GBytes can take them without a copy; its free function
  // deletes the vector when the last reference goes.
  auto* owned = new std::vector<uint8_t>(std::move(*bytes));
  GBytes* body = g_bytes_new_with_free_func(
      owned->data(), owned->size(),
      [](gpointer p) { delete static_cast<std::vector<uint8_t>*>(p); }, owned);
  const GObjectRef<GInputStream> stream(g_memory_input_stream_new_from_bytes(body));
  const gint64 length = static_cast<gint64>(g_bytes_get_size(body));
  g_bytes_unref(body);  // the stream holds it
  const GObjectRef<WebKitURISchemeResponse> response(
      webkit_uri_scheme_response_new(stream.get(), length));
  webkit_uri_scheme_response_set_content_type(response.get(), type.c_str());
  webkit_uri_scheme_response_set_status(response.get(), 200, "OK");
  webkit_uri_scheme_request_finish_with_response(request, response.get());
}

// Every request is finished: a failure to serve one is a failed request.
void serve(WebKitURISchemeRequest* request, gpointer data) {
  const auto& assets = *static_cast<const AssetTable*>(data);
  if (!run_guarded("serving an asset", [&] { serve_asset(request, assets); }))
    fail_request(request, G_IO_ERROR_FAILED, "the asset could not be served");
}

}  // namespace

void register_asset_scheme(WebKitWebContext* context, const AssetTable& assets) {
  const std::string scheme(kAppScheme);
  webkit_web_context_register_uri_scheme(context, scheme.c_str(), serve,
                                         const_cast<AssetTable*>(&assets), nullptr);
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
  webkit_security_manager_register_uri_scheme_as_secure(security, scheme.c_str());
  webkit_security_manager_register_uri_scheme_as_cors_enabled(security, scheme.c_str());
}

}  // namespace fw::gtk
