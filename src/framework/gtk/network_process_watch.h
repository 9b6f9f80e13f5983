#pragma once

#include <glib.h>
#include <sys/types.h>

#include <functional>

namespace fw::gtk {

// Watches the engine's network process, a child of this process that the
// engine starts when a page first needs it and again after it has ended. The
// engine tells the application nothing when it ends, yet what lived in it is
// gone: every Blob URL of every page among them. UI thread only.
class NetworkProcessWatch {
 public:
  explicit NetworkProcessWatch(std::function<void()> on_ended);
  ~NetworkProcessWatch();
  NetworkProcessWatch(const NetworkProcessWatch&) = delete;
  NetworkProcessWatch& operator=(const NetworkProcessWatch&) = delete;

 private:
  static gboolean on_tick(gpointer self);
  static gboolean on_exit(gint fd, GIOCondition, gpointer self);
  void start_ticking();
  void tick();
  void watch(pid_t pid);
  void ended();

  std::function<void()> on_ended_;
  pid_t pid_ = 0;
  int pidfd_ = -1;
  guint exit_source_ = 0;
  guint timer_ = 0;
};

}  // namespace fw::gtk
