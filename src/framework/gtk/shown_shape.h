#pragma once

#include <gtk/gtk.h>

#include <string>
#include <vector>

#include "framework/geometry.h"
#include "framework/gtk/gobject_handles.h"

namespace fw::gtk {

// Without a compositing manager an X server shows a transparent window's
// clear pixels black. While none runs, the window is given a bounding shape
// made of the areas it draws, so that the desktop shows everywhere else; the
// shape is taken off again while one runs, and follows one that starts or
// stops. Other displays than X11 always composite, and are left alone.
// UI thread only; the window must be realized.
class ShownShape {
 public:
  // `label` names the window in what is said on standard error.
  ShownShape(GtkWidget* window, std::string label);
  ShownShape(const ShownShape&) = delete;
  ShownShape& operator=(const ShownShape&) = delete;
  ~ShownShape();

  // Areas of the client area, in logical pixels; each call replaces the last.
  void set_areas(std::vector<LogicalRect> areas);

 private:
  void apply();
  static void on_composited_changed(GdkScreen*, gpointer self);
  static gboolean on_still_uncomposited(gpointer self);

  GtkWidget* window_;
  std::string label_;
  bool x11_ = false;
  std::vector<LogicalRect> areas_;
  bool shaped_ = false;
  bool said_ = false;  // that no compositing manager runs, once a run
  // Said only once none has run for a while: a desktop that starts its
  // compositing manager beside her has none for a moment.
  guint saying_ = 0;
  SignalConnections signals_;
};

}  // namespace fw::gtk
