/*
 * Checks decide_process_loss, which turns whether the loss budget is spent, whether losing the
 * window ends the app, the window's label and a reason into a response and the line to log.
 */
#include "framework/gtk/rules/process_loss_rule.h"

#include <gtest/gtest.h>

namespace {

using fw::ProcessLossResponse;

// When the budget is not spent, the page reloads whatever ends_app_when_lost says. When it is
// spent, that flag chooses between ending the app and closing the window, and the line then names
// the budget's fixed 3 losses in 60 s instead of the reason.
TEST(ProcessLossRule, ReloadsUntilTheBudgetIsSpentThenEndsTheAppOrClosesTheWindow) {
  struct Case {
    bool budget_spent;
    bool ends_app_when_lost;
    const char* label;
    const char* reason;
    ProcessLossResponse response;
    const char* line;
  } cases[] = {
      // Whether the window ends the app matters only once the budget is spent.
      {false, true, "pet", "it crashed", ProcessLossResponse::reload_page,
       "the web content process of the pet window ended (it crashed); loading its page again"},
      {false, false, "settings", "it exceeded its memory limit", ProcessLossResponse::reload_page,
       "the web content process of the settings window ended (it exceeded its memory limit); "
       "loading its page again"},
      {true, true, "pet", "it crashed", ProcessLossResponse::end_app,
       "the pet window lost its web content process 3 times within 60 s; giving up"},
      {true, false, "settings", "it crashed", ProcessLossResponse::close_window,
       "the settings window lost its web content process 3 times within 60 s; closing it"},
      // Labels and reasons are written as they are, never read as a format.
      {false, false, "menu %s", "%d", ProcessLossResponse::reload_page,
       "the web content process of the menu %s window ended (%d); loading its page again"},
  };
  // The last case's percent signs must come out verbatim, so the line has to be assembled from the
  // label and reason as text.
  for (const auto& c : cases) {
    const auto decision =
        fw::decide_process_loss(c.budget_spent, c.ends_app_when_lost, c.label, c.reason);
    EXPECT_EQ(decision.response, c.response) << c.line;
    EXPECT_EQ(decision.line, c.line);
  }
}

}  // namespace
