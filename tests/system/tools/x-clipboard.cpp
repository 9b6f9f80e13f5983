// Test tool: prints the text that the owner of the X clipboard holds, the
// way an editor would paste it, so that a test can read what a page showed
// after the page's text was copied.
//
//   x-clipboard
//
// Exits 0 with the text on standard output, 1 when nobody owns the
// clipboard or its owner gives no text within 3 s.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <poll.h>

#include <chrono>
#include <cstdio>
#include <string>

namespace {

constexpr auto kAnswerWait = std::chrono::seconds(3);

// The owner's answer to the conversion request, if it comes in time.
bool wait_for_answer(Display* display, Window window, XEvent& event) {
  const auto end = std::chrono::steady_clock::now() + kAnswerWait;
  for (;;) {
    while (XPending(display) > 0) {
      XNextEvent(display, &event);
      if (event.type == SelectionNotify && event.xselection.requestor == window) return true;
    }
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        end - std::chrono::steady_clock::now());
    if (left.count() <= 0) return false;
    pollfd fd{ConnectionNumber(display), POLLIN, 0};
    poll(&fd, 1, static_cast<int>(left.count()));
  }
}

}  // namespace

int main() {
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) {
    std::fprintf(stderr, "x-clipboard: cannot open the display\n");
    return 1;
  }
  const Atom clipboard = XInternAtom(display, "CLIPBOARD", False);
  const Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
  const Atom property = XInternAtom(display, "X_CLIPBOARD_TEXT", False);
  if (XGetSelectionOwner(display, clipboard) == None) {
    std::fprintf(stderr, "x-clipboard: nobody owns the clipboard\n");
    return 1;
  }
  const Window window =
      XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
  XConvertSelection(display, clipboard, utf8, property, window, CurrentTime);
  XFlush(display);
  XEvent event;
  if (!wait_for_answer(display, window, event) || event.xselection.property == None) {
    std::fprintf(stderr, "x-clipboard: the owner gave no text\n");
    return 1;
  }
  std::string text;
  long offset = 0;
  for (;;) {
    Atom type = None;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(display, window, property, offset, 65536, False, AnyPropertyType, &type,
                           &format, &items, &after, &data) != Success) {
      break;
    }
    if (data != nullptr) {
      text.append(reinterpret_cast<const char*>(data),
                  items * static_cast<unsigned long>(format) / 8);
      XFree(data);
    }
    offset += static_cast<long>(items * static_cast<unsigned long>(format) / 32);
    if (after == 0) break;
  }
  std::fwrite(text.data(), 1, text.size(), stdout);
  XCloseDisplay(display);
  return 0;
}
