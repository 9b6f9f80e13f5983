#include "framework/gtk/pointer_repick.h"

namespace fw::gtk {

namespace {

constexpr const char* kStateKey = "vrek-pointer-repick";
// The frames that redraw a pixel before the helper is toggled.
constexpr int kRedrawnFrames = 2;

// What a toplevel keeps between frames: the helper window, made once, and
// how far the change under way has gone.
struct RepickState {
  GtkWidget* helper = nullptr;
  guint tick = 0;
  int frame = 0;
};

void free_state(gpointer data) {
  auto* state = static_cast<RepickState*>(data);
  if (state->helper) gtk_widget_destroy(state->helper);
  delete state;
}

// A window the compositor lays out as soon as it has a picture: a popup
// (override-redirect, so no window manager frames it or lists it), drawn by
// GTK, off every screen.
GtkWidget* make_helper(GtkWidget* toplevel) {
  GtkWidget* helper = gtk_window_new(GTK_WINDOW_POPUP);
  gtk_window_set_screen(GTK_WINDOW(helper), gtk_widget_get_screen(toplevel));
  gtk_window_set_default_size(GTK_WINDOW(helper), 1, 1);
  gtk_window_move(GTK_WINDOW(helper), -10, -10);
  return helper;
}

void redraw_one_pixel(GtkWidget* toplevel) {
  // Children included: the web view covers the whole window, and an area
  // of the toplevel alone would be drawn by nothing.
  gtk_widget_queue_draw_area(toplevel, 0, 0, 1, 1);
}

gboolean on_tick(GtkWidget* toplevel, GdkFrameClock*, gpointer data) {
  auto* state = static_cast<RepickState*>(data);
  state->frame += 1;
  if (state->frame < kRedrawnFrames) {
    redraw_one_pixel(toplevel);
    return G_SOURCE_CONTINUE;
  }
  if (!state->helper) state->helper = make_helper(toplevel);
  gtk_widget_set_visible(state->helper, !gtk_widget_get_visible(state->helper));
  state->tick = 0;
  return G_SOURCE_REMOVE;
}

}  // namespace

void repick_after_shape_change(GtkWidget* toplevel) {
  auto* state = static_cast<RepickState*>(g_object_get_data(G_OBJECT(toplevel), kStateKey));
  if (!state) {
    state = new RepickState;
    g_object_set_data_full(G_OBJECT(toplevel), kStateKey, state, free_state);
  }
  redraw_one_pixel(toplevel);
  state->frame = 0;
  if (state->tick == 0)
    state->tick = gtk_widget_add_tick_callback(toplevel, on_tick, state, nullptr);
}

}  // namespace fw::gtk
