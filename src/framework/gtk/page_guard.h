#pragma once

#include <webkit2/webkit2.h>

#include <string>

#include "framework/gtk/gobject_handles.h"

namespace fw::gtk {

// Keeps a web view an application's view of one page: every frame loads only
// own_page_url, nothing can be dropped onto it, the engine shows no page menu
// (a text field keeps its editing items), and reload, history and zoom keys,
// buttons and wheel turns do nothing. Loads the framework starts of its own
// page (the first one, or again after a crash) pass. UI thread only; the
// guard lives as long as the view, its handlers as long as `signals` holds
// them.
void attach_page_guard(WebKitWebView* view, std::string own_page_url, SignalConnections& signals);

}  // namespace fw::gtk
