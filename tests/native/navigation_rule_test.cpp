/*
 * Tests navigation_allowed, which decides from a window's own page URL, a target and a cause
 * whether the window may load the target. Each window loads only its own page, with an optional
 * fragment, and only for the other and link causes. Forms, reloads, history and new windows are
 * refused even when they target the window's own page.
 */
#include "framework/gtk/rules/navigation_rule.h"

#include <gtest/gtest.h>

#include "framework/bridge_protocol.h"

namespace {

using fw::NavigationCause;

// Only the exact page URL and that URL with a fragment pass. A query, a trailing slash, a dot
// segment, a longer host and every other scheme are refused.
TEST(NavigationRule, AWindowLoadsOnlyItsOwnPage) {
  const std::string pet = fw::app_page_url("index.html");
  struct Case {
    const char* target;
    bool allowed;
  } cases[] = {
      {"vrek://localhost/index.html", true},
      {"vrek://localhost/index.html#menu", true},
      // Other pages of our own, even those the asset lookup would serve as hers.
      {"vrek://localhost/settings.html", false},
      {"vrek://localhost/", false},
      {"vrek://localhost/index.html?reset=1", false},
      {"vrek://localhost/index.html/", false},
      {"vrek://localhost/./index.html", false},
      {"vrek://localhost.example.com/index.html", false},
      {"vrek://evil/index.html", false},
      // What a drop, a link, a location change or an iframe could name.
      {"https://example.com/", false},
      {"http://127.0.0.1:8080/index.html", false},
      {"file:///home/user/note.txt", false},
      {"data:text/html,<p>x</p>", false},
      {"blob:vrek://localhost/0b5c-4a1e", false},
      {"about:blank", false},
      {"about:srcdoc", false},
      {"javascript:alert(1)", false},
      {"", false},
  };
  for (const auto& c : cases) {
    // The other and link causes give the same answer for every target.
    EXPECT_EQ(fw::navigation_allowed(pet, c.target, NavigationCause::other), c.allowed) << c.target;
    EXPECT_EQ(fw::navigation_allowed(pet, c.target, NavigationCause::link), c.allowed) << c.target;
  }
}

TEST(NavigationRule, FormsReloadsHistoryAndNewWindowsAreRefusedEvenForTheOwnPage) {
  const std::string settings = fw::app_page_url("settings.html");
  for (auto cause : {NavigationCause::form, NavigationCause::reload, NavigationCause::history,
                     NavigationCause::new_window}) {
    // The cause is cast to int so that a failure message can print it.
    EXPECT_FALSE(fw::navigation_allowed(settings, settings, cause)) << static_cast<int>(cause);
    EXPECT_FALSE(fw::navigation_allowed(settings, "https://example.com/", cause))
        << static_cast<int>(cause);
  }
}

TEST(NavigationRule, EachWindowHasItsOwnPage) {
  for (const char* page : {"index.html", "settings.html", "test.html"}) {
    const std::string own = fw::app_page_url(page);
    EXPECT_TRUE(fw::navigation_allowed(own, own, NavigationCause::other)) << page;
    for (const char* other : {"index.html", "settings.html", "test.html"}) {
      if (std::string_view(other) == page) continue;
      EXPECT_FALSE(fw::navigation_allowed(own, fw::app_page_url(other), NavigationCause::other))
          << page << " -> " << other;
    }
  }
  // An empty page refuses even an empty target, so matching an empty string never grants a load.
  EXPECT_FALSE(fw::navigation_allowed("", "", NavigationCause::other));
}

}  // namespace
