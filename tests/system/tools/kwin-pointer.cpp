// Test tool: a pointer for KWin, driven through its fake-input Wayland
// protocol on WAYLAND_DISPLAY.
//
//   kwin-pointer
//
// Binds org_kde_kwin_fake_input, asks for it and prints "ready". Then reads
// the commands of pointer-commands.h and answers each with "ok" once KWin has
// handled the request, or "error <text>"; its motion is
//
//   moveto X Y        absolute motion to (X, Y) in compositor pixels
//
// Motion is absolute: on KWin an X11 window loses a click that follows at
// once a large relative motion. KWin 5 offers the protocol only to a program
// that a desktop file names with X-KDE-Wayland-Interfaces; without it this
// tool says so and ends.
#include <wayland-client.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "fake-input-client-protocol.h"
#include "pointer-commands.h"

namespace {

// pointer_motion_absolute came with version 3.
constexpr uint32_t kNeededVersion = 3;

struct Globals {
  org_kde_kwin_fake_input* fake_input = nullptr;
  uint32_t offered_version = 0;
};

void on_global(void* data, wl_registry* registry, uint32_t name, const char* interface,
               uint32_t version) {
  auto* globals = static_cast<Globals*>(data);
  if (std::strcmp(interface, org_kde_kwin_fake_input_interface.name) != 0) return;
  globals->offered_version = version;
  if (version < kNeededVersion) return;
  globals->fake_input = static_cast<org_kde_kwin_fake_input*>(
      wl_registry_bind(registry, name, &org_kde_kwin_fake_input_interface, kNeededVersion));
}

void on_global_remove(void*, wl_registry*, uint32_t) {}

constexpr wl_registry_listener kRegistryListener = {on_global, on_global_remove};

// "ok" once KWin has read every request sent so far, or why not.
std::string settle(wl_display* display) {
  if (wl_display_roundtrip(display) < 0) return "error the Wayland connection broke";
  return "ok";
}

}  // namespace

int main() {
  wl_display* display = wl_display_connect(nullptr);
  if (!display) {
    std::fprintf(stderr, "kwin-pointer: no Wayland display\n");
    return 1;
  }
  Globals globals;
  wl_registry* registry = wl_display_get_registry(display);
  wl_registry_add_listener(registry, &kRegistryListener, &globals);
  wl_display_roundtrip(display);
  if (!globals.fake_input) {
    if (globals.offered_version == 0)
      std::fprintf(stderr, "kwin-pointer: the compositor offers no org_kde_kwin_fake_input\n");
    else
      std::fprintf(stderr, "kwin-pointer: org_kde_kwin_fake_input version %u, 3 needed\n",
                   globals.offered_version);
    wl_display_disconnect(display);
    return 1;
  }
  org_kde_kwin_fake_input_authenticate(globals.fake_input, "vrek-mochito system tests",
                                       "moves and clicks the pointer in a test session");
  if (settle(display) != "ok") {
    std::fprintf(stderr, "kwin-pointer: the compositor ended the connection\n");
    return 1;
  }
  org_kde_kwin_fake_input* input = globals.fake_input;
  serve_pointer_commands({
      .motion_verb = "moveto",
      .motion =
          [&](double x, double y) {
            org_kde_kwin_fake_input_pointer_motion_absolute(input, wl_fixed_from_double(x),
                                                            wl_fixed_from_double(y));
            return settle(display);
          },
      .button =
          [&](uint32_t code, bool pressed) {
            org_kde_kwin_fake_input_button(input, code, pressed ? 1 : 0);
            return settle(display);
          },
      .click =
          [&](uint32_t code) {
            org_kde_kwin_fake_input_button(input, code, 1);
            org_kde_kwin_fake_input_button(input, code, 0);
            return settle(display);
          },
  });
  org_kde_kwin_fake_input_destroy(globals.fake_input);
  wl_registry_destroy(registry);
  wl_display_disconnect(display);
  return 0;
}
