// Test tool: a pointer for mutter, driven through its remote-desktop D-Bus
// interface on the session bus, as a remote-desktop client moves one.
//
//   mutter-pointer
//
// Opens a remote-desktop session, starts it and prints "ready". Then reads
// commands from standard input, one a line, and answers each with "ok" once
// mutter has answered the call, or "error <text>":
//
//   move DX DY        relative motion in compositor pixels
//   button CODE 1|0   press or release an evdev button (272 left, 273 right)
//   click CODE N      N clicks of the button 80 ms apart, as a hand gives a
//                     double click (kept in here, away from the test's own
//                     pace)
//
// mutter ends the session when its client leaves the bus, so one process
// holds it for the whole run; end of input stops it.
#include <gio/gio.h>

#include <cstdio>
#include <iostream>
#include <sstream>
#include <string>

namespace {

constexpr const char* kService = "org.gnome.Mutter.RemoteDesktop";
constexpr const char* kPath = "/org/gnome/Mutter/RemoteDesktop";
constexpr const char* kSessionInterface = "org.gnome.Mutter.RemoteDesktop.Session";
// mutter answers late for a while after an X11 window maps; a call that
// waits is answered, not lost.
constexpr int kCallTimeoutMs = 120000;
constexpr gulong kClickGapUs = 80000;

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

std::string run_command(GDBusConnection* bus, const std::string& session, const std::string& line) {
  std::istringstream words(line);
  std::string verb;
  words >> verb;
  if (verb == "move") {
    double dx = 0;
    double dy = 0;
    if (words >> dx >> dy)
      return call_session(bus, session, "NotifyPointerMotionRelative",
                          g_variant_new("(dd)", dx, dy));
  } else if (verb == "button") {
    int code = 0;
    int pressed = 0;
    if (words >> code >> pressed)
      return call_session(bus, session, "NotifyPointerButton",
                          g_variant_new("(ib)", code, pressed != 0 ? TRUE : FALSE));
  } else if (verb == "click") {
    int code = 0;
    int count = 0;
    if (words >> code >> count && count > 0) {
      for (int n = 0; n < count * 2; ++n) {
        const gboolean press = n % 2 == 0 ? TRUE : FALSE;
        if (press && n > 0) g_usleep(kClickGapUs);
        const std::string answer =
            call_session(bus, session, "NotifyPointerButton", g_variant_new("(ib)", code, press));
        if (answer != "ok") return answer;
      }
      return "ok";
    }
  }
  return "error not a command: " + line;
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
  std::printf("ready\n");
  std::fflush(stdout);

  std::string line;
  while (std::getline(std::cin, line)) {
    if (line.empty()) continue;
    std::printf("%s\n", run_command(bus, session, line).c_str());
    std::fflush(stdout);
  }
  call_session(bus, session, "Stop", nullptr);
  g_object_unref(bus);
  return 0;
}
