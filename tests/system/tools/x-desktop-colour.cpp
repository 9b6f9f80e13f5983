// Test tool: paints the bare desktop one colour, for the window manager and
// the compositor alike, as a wallpaper setter does: the root window's
// background and the root pixmap that compositors tile behind the windows
// (_XROOTPMAP_ID, ESETROOT_PMAP_ID). xsetroot's solid colour is the root
// window's background alone, which a compositor does not see.
//
//   x-desktop-colour RRGGBB
//
// Exits 0 once the server has it; the pixmap outlives the tool.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

bool parse_colour(const char* text, unsigned long& rgb) {
  if (std::strlen(text) != 6) return false;
  char* end = nullptr;
  rgb = std::strtoul(text, &end, 16);
  return end != nullptr && *end == '\0';
}

void set_pixmap_property(Display* display, Window root, const char* name, Pixmap pixmap) {
  const Atom atom = XInternAtom(display, name, False);
  XChangeProperty(display, root, atom, XA_PIXMAP, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(&pixmap), 1);
}

}  // namespace

int main(int argc, char** argv) {
  unsigned long rgb = 0;
  if (argc != 2 || !parse_colour(argv[1], rgb)) {
    std::fprintf(stderr, "usage: x-desktop-colour RRGGBB\n");
    return 1;
  }
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) {
    std::fprintf(stderr, "cannot open display\n");
    return 1;
  }
  const int screen = DefaultScreen(display);
  const Window root = RootWindow(display, screen);
  XColor colour{};
  colour.red = static_cast<unsigned short>(((rgb >> 16) & 0xff) * 0x101);
  colour.green = static_cast<unsigned short>(((rgb >> 8) & 0xff) * 0x101);
  colour.blue = static_cast<unsigned short>((rgb & 0xff) * 0x101);
  colour.flags = DoRed | DoGreen | DoBlue;
  if (!XAllocColor(display, DefaultColormap(display, screen), &colour)) {
    std::fprintf(stderr, "cannot allocate the colour %s\n", argv[1]);
    return 1;
  }
  // A compositor tiles the root pixmap, so one pixel of it is enough.
  const Pixmap pixmap = XCreatePixmap(display, root, 1, 1, DefaultDepth(display, screen));
  GC gc = XCreateGC(display, pixmap, 0, nullptr);
  XSetForeground(display, gc, colour.pixel);
  XFillRectangle(display, pixmap, gc, 0, 0, 1, 1);
  XFreeGC(display, gc);
  XSetWindowBackgroundPixmap(display, root, pixmap);
  XClearWindow(display, root);
  set_pixmap_property(display, root, "_XROOTPMAP_ID", pixmap);
  set_pixmap_property(display, root, "ESETROOT_PMAP_ID", pixmap);
  // The pixmap stays on the server after this client has gone.
  XSetCloseDownMode(display, RetainPermanent);
  XSync(display, False);
  XCloseDisplay(display);
  return 0;
}
