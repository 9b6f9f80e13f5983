/*
 * Queues jobs from any thread under a mutex and runs them on the GLib main loop from one idle
 * source; scheduled_ keeps a second source from being added while one is pending.
 */
#include "framework/gtk/ui_dispatcher.h"

#include <glib.h>

#include <cstdio>
#include <cstdlib>

#include "framework/gtk/callback_guard.h"

namespace fw::gtk {

UiDispatcher::UiDispatcher() : ui_thread_(std::this_thread::get_id()) {}

void UiDispatcher::post(std::function<void()> job) {
  std::lock_guard lock(mutex_);
  jobs_.push_back(std::move(job));
  // Only the first post after a drain has emptied the queue adds an idle source.
  if (!scheduled_) {
    scheduled_ = true;
    g_idle_add_full(G_PRIORITY_DEFAULT, &UiDispatcher::drain, this, nullptr);
  }
}

void UiDispatcher::off_ui_thread(const char* what) {
  std::fprintf(stderr, "%s off the UI thread\n", what);
  std::fflush(stderr);
  std::abort();
}

int UiDispatcher::drain(void* self_ptr) {
  auto* self = static_cast<UiDispatcher*>(self_ptr);
  for (;;) {
    std::function<void()> job;
    {
      std::lock_guard lock(self->mutex_);
      // scheduled_ is cleared under the same lock that post takes, so a job posted concurrently is
      // either taken here or schedules a new drain.
      if (self->jobs_.empty()) {
        self->scheduled_ = false;
        return G_SOURCE_REMOVE;
      }
      job = std::move(self->jobs_.front());
      self->jobs_.pop_front();
    }
    // One failing job leaves the rest of the queue to run.
    run_guarded("a job on the UI thread", job);
  }
}

}  // namespace fw::gtk
