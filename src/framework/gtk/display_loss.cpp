#include "framework/gtk/display_loss.h"

#include <X11/Xlib.h>
#include <unistd.h>

#include <atomic>
#include <string>

namespace fw::gtk {

namespace {

std::atomic<bool> reported{false};

int on_display_lost(Display* display) {
  // Several threads may lose their connections at once: the first says it
  // and ends the process; the others wait for that end, so that the line is
  // written once and whole.
  if (reported.exchange(true)) {
    for (;;) ::pause();
  }
  const char* name = display != nullptr ? DisplayString(display) : nullptr;
  std::string line = "the connection to the display";
  if (name != nullptr && *name != '\0') line += std::string(" \"") + name + "\"";
  line += " was lost; the program ends\n";
  // Plain write: the handler may run on any thread, with stdio's locks held
  // elsewhere.
  [[maybe_unused]] const ssize_t written = ::write(STDERR_FILENO, line.data(), line.size());
  ::_exit(1);
}

}  // namespace

void report_display_loss() { XSetIOErrorHandler(on_display_lost); }

}  // namespace fw::gtk
