#pragma once

#include <functional>

namespace fw::gtk {

// Calls `on_interrupt` on the UI thread at the first SIGINT the process gets
// (Ctrl-C in the terminal it was started from). Later ones end the process
// as they would without the watch, should the first not have ended it.
void call_on_first_interrupt(std::function<void()> on_interrupt);

}  // namespace fw::gtk
