#pragma once

#include <webkit2/webkit-web-extension.h>

#include <string>

namespace web_extension {

// What the extension serves in its web process: her origin, given by the
// program, and the extension its pages are looked up in.
struct ServedPages {
  WebKitWebExtension* extension;
  std::string origin;
};

// Gives a new document of her origin the page's call object; others get nothing.
void offer_page_call(const ServedPages& served, WebKitScriptWorld* world, WebKitWebPage* page,
                     WebKitFrame* frame);

}  // namespace web_extension
