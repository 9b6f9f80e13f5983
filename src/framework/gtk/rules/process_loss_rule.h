#pragma once

#include <string>

namespace fw {

// What the application does when a window's web content process has ended.
enum class ProcessLossResponse {
  reload_page,   // the window loads its page again in a new process
  end_app,       // the application ends with 101, as a failed start does
  close_window,  // the window closes; the others go on
};

struct ProcessLossDecision {
  ProcessLossResponse response;
  std::string line;  // for standard error, without its newline
};

// Until the window's loss budget is spent its page loads again; then the
// window gives up, taking the application with it when it is one she cannot
// go on without.
ProcessLossDecision decide_process_loss(bool budget_spent, bool ends_app_when_lost,
                                        const std::string& label, const std::string& reason);

}  // namespace fw
