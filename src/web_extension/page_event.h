#pragma once

#include <webkit2/webkit-web-extension.h>

#include "web_extension/page_call.h"

namespace web_extension {

// Keeps, on the page, the script context of its main frame's new document
// if that is one of hers, as the one events go to; any other document
// takes it away.
void note_document(const ServedPages& served, WebKitScriptWorld* world, WebKitWebPage* page,
                   WebKitFrame* frame);

// Hands an event message from the program to the page's event function in
// its noted document; a page without one, or without the event function, or
// a message that is not an event, is left as it is.
void deliver_event(WebKitWebPage* page, WebKitUserMessage* message);

}  // namespace web_extension
