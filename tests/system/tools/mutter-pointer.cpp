// Test tool: a pointer for mutter, driven through its remote-desktop D-Bus
// interface on the session bus, as a remote-desktop client moves one.
//
//   mutter-pointer
//
// Opens a remote-desktop session, starts it and prints "ready". Then reads
// the commands of pointer-commands.h and answers each with "ok" once mutter
// has answered the call, or "error <text>"; its motion is
//
//   move DX DY        relative motion in compositor pixels
//
// mutter ends the session when its client leaves the bus, so one process
// holds it for the whole run; end of input stops it.
#include <gio/gio.h>

#include <cstdio>
#include <string>

#include "pointer-commands.h"

namespace {

constexpr const char* kService = "org.gnome.Mutter.RemoteDesktop";
constexpr const char* kPath = "/org/gnome/Mutter/RemoteDesktop";
constexpr const char* kSessionInterface = "org.gnome.Mutter.RemoteDesktop.Session";
// mutter answers late for a while after an X11 window maps; a call that
// waits is answered, not lost.
constexpr int kCallTimeoutMs = 120000;

// Calls a method; gives its reply, or null with the error's text in `failure`.
GVariant* call(GDBusConnection* bus, const char* path, const char* interface, const char* method,
               GVariant* args, const GVariantType* reply_type, std::string& failure) {
  GError* error = nullptr;
  GVariant* reply =
      g_dbus_connection_call_sync(bus, kService, path, interface, method, args, reply_type,
                                  G_DBUS_CALL_FLAGS_NONE, kCallTimeoutMs, nullptr, &error);
  if (!reply) {
    failure = std::string(method) + ": " + error->message;
    g_error_free(error);
  }
  return reply;
}

// "ok", or "error" and why.
std::string call_session(GDBusConnection* bus, const std::string& session, const char* method,
                         GVariant* args) {
  std::string failure;
  GVariant* reply = call(bus, session.c_str(), kSessionInterface, method, args, nullptr, failure);
  if (!reply) return "error " + failure;
  g_variant_unref(reply);
  return "ok";
}

}  // namespace

int main() {
  GError* error = nullptr;
  GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error);
  if (!bus) {
    std::fprintf(stderr, "mutter-pointer: no session bus: %s\n", error->message);
    g_error_free(error);
    return 1;
  }
  std::string failure;
  GVariant* created =
      call(bus, kPath, kService, "CreateSession", nullptr, G_VARIANT_TYPE("(o)"), failure);
  if (!created) {
    std::fprintf(stderr, "mutter-pointer: %s\n", failure.c_str());
    return 1;
  }
  const gchar* path = nullptr;
  g_variant_get(created, "(&o)", &path);
  const std::string session = path;
  g_variant_unref(created);
  const std::string started = call_session(bus, session, "Start", nullptr);
  if (started != "ok") {
    std::fprintf(stderr, "mutter-pointer: %s\n", started.c_str());
    return 1;
  }
  const auto button = [&](uint32_t code, bool pressed) {
    return call_session(bus, session, "NotifyPointerButton",
                        g_variant_new("(ib)", static_cast<gint32>(code), pressed ? TRUE : FALSE));
  };
  serve_pointer_commands({
      .motion_verb = "move",
      .motion =
          [&](double dx, double dy) {
            return call_session(bus, session, "NotifyPointerMotionRelative",
                                g_variant_new("(dd)", dx, dy));
          },
      .button = button,
      .click =
          [&](uint32_t code) {
            const std::string pressed = button(code, true);
            return pressed == "ok" ? button(code, false) : pressed;
          },
  });
  call_session(bus, session, "Stop", nullptr);
  g_object_unref(bus);
  return 0;
}
