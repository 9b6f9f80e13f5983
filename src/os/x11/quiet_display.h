#pragma once

#include <X11/Xlib.h>

namespace os::x11 {

// A display connection of a thread's own whose X errors (a window destroyed
// between two requests) are kept from the process-wide handler, which may
// abort; they are noted for take_error instead. Nothing when the display
// cannot be opened or too many such connections are open.
Display* open_quiet_display();
void close_quiet_display(Display* display);

// Whether an error came on `display` since the last call.
bool take_error(Display* display);

}  // namespace os::x11
