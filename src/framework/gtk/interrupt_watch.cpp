#include "framework/gtk/interrupt_watch.h"

#include <glib-unix.h>

#include <csignal>
#include <utility>

namespace fw::gtk {

namespace {

gboolean on_signal(gpointer data) {
  (*static_cast<std::function<void()>*>(data))();
  // With its last watch gone, GLib gives the signal its default action back.
  return G_SOURCE_REMOVE;
}

void forget(gpointer data) { delete static_cast<std::function<void()>*>(data); }

}  // namespace

void call_on_first_interrupt(std::function<void()> on_interrupt) {
  g_unix_signal_add_full(G_PRIORITY_HIGH, SIGINT, on_signal,
                         new std::function<void()>(std::move(on_interrupt)), forget);
}

}  // namespace fw::gtk
