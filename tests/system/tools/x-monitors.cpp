// Test tool: lights outputs of the X server side by side, each with a mode
// of its own size, the way a desk with several monitors is set up. Meant
// for the dummy video driver, whose outputs are all free. Outputs lit by an
// earlier run and not named go dark.
//
//   x-monitors WIDTHxHEIGHT+X+Y [WIDTHxHEIGHT+X+Y ...]
//
// The first output named becomes the primary one. Exits 0 once the server
// has taken the set-up, 1 on a usage error or a server that refuses it.
#include <X11/Xlib.h>
#include <X11/extensions/Xrandr.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace {

struct Rect {
  int width = 0, height = 0, x = 0, y = 0;
};

bool parse(const char* text, Rect& out) {
  char tail = 0;
  return std::sscanf(text, "%dx%d+%d+%d%c", &out.width, &out.height, &out.x, &out.y, &tail) == 4 &&
         out.width > 0 && out.height > 0 && out.x >= 0 && out.y >= 0;
}

// Millimetres at 96 dpi, which is what servers report for a virtual screen.
int millimetres(int pixels) { return pixels * 254 / 960; }

// A 60 Hz mode with small blanking; the dummy driver accepts any timing
// within its monitor's ranges.
// A mode of the rect's size, made unless an earlier run left it.
RRMode mode_for(Display* display, Window root, const XRRScreenResources& resources,
                const Rect& rect) {
  std::string name = std::to_string(rect.width) + "x" + std::to_string(rect.height) + "-test";
  for (int i = 0; i < resources.nmode; ++i) {
    if (name == resources.modes[i].name) return resources.modes[i].id;
  }
  XRRModeInfo mode{};
  mode.width = rect.width;
  mode.height = rect.height;
  mode.hSyncStart = rect.width + 48;
  mode.hSyncEnd = rect.width + 80;
  mode.hTotal = rect.width + 160;
  mode.vSyncStart = rect.height + 3;
  mode.vSyncEnd = rect.height + 8;
  mode.vTotal = rect.height + 30;
  mode.dotClock = static_cast<unsigned long>(mode.hTotal) * mode.vTotal * 60;
  mode.name = name.data();
  mode.nameLength = name.size();
  return XRRCreateMode(display, root, &mode);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: x-monitors WIDTHxHEIGHT+X+Y ...\n");
    return 1;
  }
  std::vector<Rect> rects;
  for (int i = 1; i < argc; ++i) {
    Rect rect;
    if (!parse(argv[i], rect)) {
      std::fprintf(stderr, "not a WIDTHxHEIGHT+X+Y: %s\n", argv[i]);
      return 1;
    }
    rects.push_back(rect);
  }
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) {
    std::fprintf(stderr, "cannot open display\n");
    return 1;
  }
  const Window root = DefaultRootWindow(display);
  XRRScreenResources* resources = XRRGetScreenResources(display, root);
  const int wanted = static_cast<int>(rects.size());
  if (resources == nullptr || resources->noutput < wanted || resources->ncrtc < wanted) {
    std::fprintf(stderr, "the server has fewer outputs than monitors asked for\n");
    return 1;
  }

  // No output may reach past the screen: it grows first, to hold both the
  // start-up mode and the set-up, and takes the set-up's size at the end.
  int width = 0, height = 0;
  for (const Rect& r : rects) {
    width = std::max(width, r.x + r.width);
    height = std::max(height, r.y + r.height);
  }
  const int screen = DefaultScreen(display);
  const int grown_width = std::max(width, DisplayWidth(display, screen));
  const int grown_height = std::max(height, DisplayHeight(display, screen));
  XGrabServer(display);
  XRRSetScreenSize(display, root, grown_width, grown_height, millimetres(grown_width),
                   millimetres(grown_height));

  int failures = 0;
  for (int i = 0; i < wanted; ++i) {
    RROutput output = resources->outputs[i];
    const RRMode mode = mode_for(display, root, *resources, rects[i]);
    XRRAddOutputMode(display, output, mode);
    if (XRRSetCrtcConfig(display, resources, resources->crtcs[i], CurrentTime, rects[i].x,
                         rects[i].y, mode, RR_Rotate_0, &output, 1) != Success) {
      std::fprintf(stderr, "output %d refused %s\n", i, argv[i + 1]);
      ++failures;
    }
  }
  // Outputs lit before and not named now go dark, as a monitor unplugged.
  for (int i = wanted; i < resources->ncrtc; ++i) {
    XRRCrtcInfo* crtc = XRRGetCrtcInfo(display, resources, resources->crtcs[i]);
    const bool lit = crtc != nullptr && crtc->mode != None;
    if (crtc != nullptr) XRRFreeCrtcInfo(crtc);
    if (lit && XRRSetCrtcConfig(display, resources, resources->crtcs[i], CurrentTime, 0, 0, None,
                                RR_Rotate_0, nullptr, 0) != Success) {
      std::fprintf(stderr, "output %d would not go dark\n", i);
      ++failures;
    }
  }
  XRRSetOutputPrimary(display, root, resources->outputs[0]);
  XRRSetScreenSize(display, root, width, height, millimetres(width), millimetres(height));
  XUngrabServer(display);
  XRRFreeScreenResources(resources);
  // The driver finds a newly lit output connected only at its next probe,
  // and toolkits read the state without probing: probe once now.
  XRRFreeScreenResources(XRRGetScreenResources(display, root));
  XSync(display, False);
  XCloseDisplay(display);
  return failures == 0 ? 0 : 1;
}
