/*
 * Turns the end of a window's web content process into a response and a line for standard error.
 * The page reloads until the budget is spent; then the app ends or the window closes.
 */
#include "framework/gtk/rules/process_loss_rule.h"

namespace fw {

ProcessLossDecision decide_process_loss(bool budget_spent, bool ends_app_when_lost,
                                        const std::string& label, const std::string& reason) {
  if (!budget_spent)
    return {ProcessLossResponse::reload_page, "the web content process of the " + label +
                                                  " window ended (" + reason +
                                                  "); loading its page again"};
  // The count and span are written into the text and are not read from the budget, so changing the
  // budget leaves this line as it is.
  const std::string spent =
      "the " + label + " window lost its web content process 3 times within 60 s; ";
  if (ends_app_when_lost) return {ProcessLossResponse::end_app, spent + "giving up"};
  return {ProcessLossResponse::close_window, spent + "closing it"};
}

}  // namespace fw
