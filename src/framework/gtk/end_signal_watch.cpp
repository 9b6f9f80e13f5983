#include "framework/gtk/end_signal_watch.h"

#include <glib-unix.h>
#include <unistd.h>

#include <memory>
#include <utility>
#include <vector>

#include "os/end_signals.h"
#include "util/thread_entry.h"

namespace fw::gtk {

namespace {

struct Watch {
  std::function<void()> on_signal;
  std::vector<guint> sources;
  bool fired = false;
};

gboolean on_signal(gpointer data) {
  const std::shared_ptr<Watch> watch = *static_cast<std::shared_ptr<Watch>*>(data);
  if (watch->fired) return G_SOURCE_REMOVE;
  watch->fired = true;
  // With their last watch gone, GLib gives the signals their default action
  // back.
  const guint current = g_source_get_id(g_main_current_source());
  for (const guint id : watch->sources)
    if (id != current) g_source_remove(id);
  watch->on_signal();
  return G_SOURCE_REMOVE;
}

void forget(gpointer data) { delete static_cast<std::shared_ptr<Watch>*>(data); }

}  // namespace

void call_on_first_end_signal(std::function<void()> handler) {
  auto watch = std::make_shared<Watch>();
  watch->on_signal = std::move(handler);
  for (const int signal : {SIGINT, SIGTERM, SIGHUP})
    watch->sources.push_back(g_unix_signal_add_full(G_PRIORITY_HIGH, signal, on_signal,
                                                    new std::shared_ptr<Watch>(watch), forget));
  // GLib's handler runs on a thread that lets the signals through; this one
  // only waits for them. Without it the UI thread takes them, and the
  // helpers started after that no longer hold them back.
  const auto started = util::start_detached_thread("end-signals", [] {
    os::release_end_signals();
    for (;;) pause();
  });
  if (!started) os::release_end_signals();
}

}  // namespace fw::gtk
