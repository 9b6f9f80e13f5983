#pragma once

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <string>

#include "framework/gtk/gobject_handles.h"

namespace fw::gtk {

struct WebViewOptions {
  std::string page_url;  // the only page the view may show
  bool transparent = false;
  bool console_to_stdout = false;
};

// A web view of the application's web context for one app page, guarded to
// stay on it, with media that play without a gesture; not yet loading.
// Signals it needs are connected through `signals`.
WebKitWebView* create_web_view(WebKitWebContext* context, WebKitUserContentManager* content,
                               const WebViewOptions& options, SignalConnections& signals);

// Clears a transparent widget's surface before each paint: it keeps what was
// painted before, which would show through where the page is transparent now.
void clear_before_paint(GtkWidget* widget, SignalConnections& signals);

}  // namespace fw::gtk
