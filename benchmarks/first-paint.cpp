// Waits for the first picture in a rectangle of the screen: prints the wall
// clock in milliseconds at which the first pixel there differed from what the
// rectangle showed when this started. Used by the desktop-cost benchmark to
// time a subject's start to its first painted picture.
//
//   first-paint X Y WIDTH HEIGHT TIMEOUT_MS
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

namespace {

long long wall_ms() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 6) {
    std::fprintf(stderr, "usage: first-paint X Y WIDTH HEIGHT TIMEOUT_MS\n");
    return 2;
  }
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) {
    std::fprintf(stderr, "first-paint: no display\n");
    return 1;
  }
  const int x = std::atoi(argv[1]);
  const int y = std::atoi(argv[2]);
  const unsigned width = static_cast<unsigned>(std::atoi(argv[3]));
  const unsigned height = static_cast<unsigned>(std::atoi(argv[4]));
  const long long deadline = wall_ms() + std::atoll(argv[5]);
  const Window root = DefaultRootWindow(display);
  XImage* before = XGetImage(display, root, x, y, width, height, AllPlanes, ZPixmap);
  if (before == nullptr) return 1;
  const size_t bytes = static_cast<size_t>(before->bytes_per_line) * height;
  // Printed as soon as it is taken, so the caller knows when to start.
  std::printf("ready\n");
  std::fflush(stdout);
  while (wall_ms() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(15));
    XImage* now = XGetImage(display, root, x, y, width, height, AllPlanes, ZPixmap);
    if (now == nullptr) continue;
    const bool changed = std::memcmp(now->data, before->data, bytes) != 0;
    XDestroyImage(now);
    if (changed) {
      std::printf("%lld\n", wall_ms());
      return 0;
    }
  }
  std::fprintf(stderr, "first-paint: nothing was painted in time\n");
  return 1;
}
