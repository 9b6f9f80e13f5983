/*
 * Decides whether a frame may load a target: only link and other loads pass, and only to the own
 * page's address, compared without fragments.
 */
#include "framework/gtk/rules/navigation_rule.h"

namespace fw {

namespace {

// With no '#', find gives npos and the whole address stays.
std::string_view without_fragment(std::string_view url) { return url.substr(0, url.find('#')); }

}  // namespace

bool navigation_allowed(std::string_view own_page_url, std::string_view target_url,
                        NavigationCause cause) {
  switch (cause) {
    case NavigationCause::other:
    case NavigationCause::link:
      break;
    case NavigationCause::form:
    case NavigationCause::reload:
    case NavigationCause::history:
    case NavigationCause::new_window:
      return false;
  }
  // A fragment moves within the same document.
  return !own_page_url.empty() && without_fragment(target_url) == without_fragment(own_page_url);
}

}  // namespace fw
