#pragma once

#include <functional>

namespace fw::gtk {

// Calls `on_signal` on the UI thread at the first end signal the process
// gets (os/end_signals.h: Ctrl-C, a TERM, a closed terminal's HUP). Later
// ones end the process as they would without the watch, should the first
// not have ended it. The signals are expected held back in the UI thread
// (os::hold_end_signals); a thread of the watch's own takes them.
void call_on_first_end_signal(std::function<void()> on_signal);

}  // namespace fw::gtk
