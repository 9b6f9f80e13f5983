// Test tool: a pointer for sway (and other wlroots compositors), a virtual
// pointer device made through wlroots' virtual pointer protocol on
// WAYLAND_DISPLAY.
//
//   sway-pointer WIDTH HEIGHT
//
// Makes the device, which gives the seat its pointer, and prints "ready".
// Then reads the commands of pointer-commands.h and answers each with "ok"
// once the compositor has handled the request, or "error <text>"; its
// motion is
//
//   moveto X Y        absolute motion to (X, Y) of the WIDTH × HEIGHT output
//
// The device lives as long as the tool: with none, sway's seat has no
// pointer and XWayland gets no presses.
#include <wayland-client.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

#include "pointer-commands.h"
#include "wlr-virtual-pointer-client-protocol.h"

namespace {

constexpr uint32_t kPressed = 1;
constexpr uint32_t kReleased = 0;

struct Globals {
  zwlr_virtual_pointer_manager_v1* manager = nullptr;
};

void on_global(void* data, wl_registry* registry, uint32_t name, const char* interface, uint32_t) {
  auto* globals = static_cast<Globals*>(data);
  if (std::strcmp(interface, zwlr_virtual_pointer_manager_v1_interface.name) != 0) return;
  globals->manager = static_cast<zwlr_virtual_pointer_manager_v1*>(
      wl_registry_bind(registry, name, &zwlr_virtual_pointer_manager_v1_interface, 1));
}

void on_global_remove(void*, wl_registry*, uint32_t) {}

constexpr wl_registry_listener kRegistryListener = {on_global, on_global_remove};

// Event times in milliseconds, as input devices give them.
uint32_t now_ms() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<uint32_t>(now.tv_sec * 1000 + now.tv_nsec / 1000000);
}

// "ok" once the compositor has read every request sent so far, or why not.
std::string settle(wl_display* display) {
  if (wl_display_roundtrip(display) < 0) return "error the Wayland connection broke";
  return "ok";
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: sway-pointer WIDTH HEIGHT\n");
    return 2;
  }
  const auto width = static_cast<uint32_t>(std::strtoul(argv[1], nullptr, 10));
  const auto height = static_cast<uint32_t>(std::strtoul(argv[2], nullptr, 10));
  wl_display* display = wl_display_connect(nullptr);
  if (!display) {
    std::fprintf(stderr, "sway-pointer: no Wayland display\n");
    return 1;
  }
  Globals globals;
  wl_registry* registry = wl_display_get_registry(display);
  wl_registry_add_listener(registry, &kRegistryListener, &globals);
  wl_display_roundtrip(display);
  if (!globals.manager) {
    std::fprintf(stderr,
                 "sway-pointer: the compositor offers no zwlr_virtual_pointer_manager_v1\n");
    wl_display_disconnect(display);
    return 1;
  }
  zwlr_virtual_pointer_v1* pointer =
      zwlr_virtual_pointer_manager_v1_create_virtual_pointer(globals.manager, nullptr);
  if (settle(display) != "ok") {
    std::fprintf(stderr, "sway-pointer: the compositor ended the connection\n");
    return 1;
  }
  const auto button = [&](uint32_t code, bool pressed) {
    zwlr_virtual_pointer_v1_button(pointer, now_ms(), code, pressed ? kPressed : kReleased);
    zwlr_virtual_pointer_v1_frame(pointer);
  };
  serve_pointer_commands({
      .motion_verb = "moveto",
      .motion =
          [&](double x, double y) {
            zwlr_virtual_pointer_v1_motion_absolute(pointer, now_ms(), static_cast<uint32_t>(x),
                                                    static_cast<uint32_t>(y), width, height);
            zwlr_virtual_pointer_v1_frame(pointer);
            return settle(display);
          },
      .button =
          [&](uint32_t code, bool pressed) {
            button(code, pressed);
            return settle(display);
          },
      .click =
          [&](uint32_t code) {
            button(code, true);
            button(code, false);
            return settle(display);
          },
  });
  zwlr_virtual_pointer_v1_destroy(pointer);
  zwlr_virtual_pointer_manager_v1_destroy(globals.manager);
  wl_registry_destroy(registry);
  wl_display_disconnect(display);
  return 0;
}
