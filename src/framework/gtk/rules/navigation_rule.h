#pragma once

#include <string_view>

namespace fw {

// How the load of a document into one of a web view's frames was started.
enum class NavigationCause {
  other,       // a script, the framework, or a drop handed to the engine
  link,        // a click on a link
  form,        // a form submitted, or submitted again
  reload,      // the engine's reload
  history,     // back or forward
  new_window,  // a request to show the target in a new window
};

// Whether any frame of the web view built for own_page_url may load
// target_url. A window shows only its own page: every frame that could send a
// bridge message is then one of our own pages. Reloads, history moves, forms
// and new windows are never the framework's own loads, so they are refused
// even for the own page.
bool navigation_allowed(std::string_view own_page_url, std::string_view target_url,
                        NavigationCause cause);

}  // namespace fw
