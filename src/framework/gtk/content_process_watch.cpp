#include "framework/gtk/content_process_watch.h"

#include "framework/gtk/callback_guard.h"

#include <algorithm>
#include <chrono>

namespace fw::gtk {

namespace {

// The watch's decisions are due seconds apart; a timer of whole seconds
// shares its wake-ups with the rest of the process. A decision due at once
// waits a second, as it did on the old fixed pace, so a page just (re)loaded
// is not pinged before it has run.
guint whole_seconds_until(WatchClock::time_point due, WatchClock::time_point now) {
  if (due <= now) return 1;
  const auto seconds = std::chrono::ceil<std::chrono::seconds>(due - now).count();
  return static_cast<guint>(std::clamp<decltype(seconds)>(seconds, 1, G_MAXUINT));
}

const char* termination_reason(WebKitWebProcessTerminationReason reason) {
  switch (reason) {
    case WEBKIT_WEB_PROCESS_CRASHED:
      return "it crashed";
    case WEBKIT_WEB_PROCESS_EXCEEDED_MEMORY_LIMIT:
      return "it exceeded its memory limit";
    case WEBKIT_WEB_PROCESS_TERMINATED_BY_API:
      return "it stopped responding and was ended";
  }
  return "it ended";
}

}  // namespace

std::shared_ptr<ContentProcessWatch> ContentProcessWatch::start(WebKitWebView* view,
                                                                LostHandler on_lost) {
  std::shared_ptr<ContentProcessWatch> watch(new ContentProcessWatch(view, std::move(on_lost)));
  ContentProcessWatch* self = watch.get();
  self->pings_ = g_cancellable_new();
  self->signals_.connect(view, "web-process-terminated", G_CALLBACK(&on_terminated), self);
  self->signals_.connect(view, "notify::is-web-process-responsive",
                         G_CALLBACK(&on_responsive_changed), self);
  self->arm();
  return watch;
}

ContentProcessWatch::~ContentProcessWatch() {
  if (timer_) g_source_remove(timer_);
  signals_.disconnect_all();
  g_cancellable_cancel(pings_);
  g_object_unref(pings_);
}

gboolean ContentProcessWatch::on_tick(gpointer self) {
  auto* watch = static_cast<ContentProcessWatch*>(self);
  watch->timer_ = 0;
  // Ending the process may end the watch along with its window.
  auto keep = watch->shared_from_this();
  run_guarded("the content process watch", [watch] { watch->tick(); });
  watch->arm();
  return G_SOURCE_REMOVE;
}

// Wakes only when a decision is due, not at a fixed pace: an idle page's
// process is pinged every ten seconds and the watch sleeps in between.
void ContentProcessWatch::arm() {
  if (timer_) g_source_remove(timer_);
  timer_ = 0;
  const auto now = WatchClock::now();
  const auto due = watch_.next_due(now);
  if (!due) return;
  timer_ = g_timeout_add_seconds(whole_seconds_until(*due, now), &on_tick, this);
}

void ContentProcessWatch::tick() {
  switch (watch_.tick(WatchClock::now())) {
    case ResponsivenessWatch::Action::none:
      break;
    case ResponsivenessWatch::Action::ping:
      send_ping();
      break;
    case ResponsivenessWatch::Action::terminate:
      // Reported back through "web-process-terminated".
      webkit_web_view_terminate_web_process(view_);
      break;
  }
}

void ContentProcessWatch::send_ping() {
  // The answer may come after this watch is gone: it holds only a weak link.
  auto* link = new std::weak_ptr<ContentProcessWatch>(weak_from_this());
  webkit_web_view_evaluate_javascript(
      view_, "0", -1, nullptr, nullptr, pings_,
      [](GObject* view, GAsyncResult* result, gpointer data) {
        std::unique_ptr<std::weak_ptr<ContentProcessWatch>> link(
            static_cast<std::weak_ptr<ContentProcessWatch>*>(data));
        GError* error = nullptr;
        JSCValue* value =
            webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(view), result, &error);
        if (value) g_object_unref(value);
        const bool cancelled = error && g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED);
        if (error) g_error_free(error);
        if (cancelled) return;
        // Any answer, an error of the script included, shows the process alive.
        if (auto watch = link->lock()) watch->watch_.ping_answered();
      },
      link);
}

void ContentProcessWatch::on_terminated(WebKitWebView*, WebKitWebProcessTerminationReason reason,
                                        gpointer self) {
  auto* watch = static_cast<ContentProcessWatch*>(self);
  watch->restart();
  // The handler may reload the page, or end the watch along with its window.
  auto keep = watch->shared_from_this();
  run_guarded("the content process watch", [&] { watch->on_lost_(termination_reason(reason)); });
}

void ContentProcessWatch::on_responsive_changed(GObject*, GParamSpec*, gpointer self) {
  auto* watch = static_cast<ContentProcessWatch*>(self);
  watch->watch_.engine_reports(webkit_web_view_get_is_web_process_responsive(watch->view_),
                               WatchClock::now());
  watch->arm();
}

}  // namespace fw::gtk
