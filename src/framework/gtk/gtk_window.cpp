/*
 * Shows each application window as a GTK toplevel holding one WebKit view, and answers the
 * framework's window calls from any thread. Calls that read or change widgets go through on_ui,
 * which runs them on the UI thread through the application's dispatcher and waits for the result,
 * or post_ui, which queues them and returns at once; both skip the work once destroyed_ is set or
 * window_ is gone. create builds the widgets, connects the signal handlers that keep scale_,
 * pending_ and the content process watch current, and then loads the page. The window keeps itself
 * alive through self_while_alive_ until GTK's destroy signal runs handle_destroy, which takes its
 * helpers down and tells the application before it runs the destroy handlers.
 */
#include "framework/gtk/gtk_window.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "framework/bridge_protocol.h"
#include "framework/gtk/callback_guard.h"
#include "framework/gtk/compositor_hints.h"
#include "framework/gtk/gtk_app.h"
#include "framework/gtk/screen_geometry.h"
#include "framework/gtk/task_switcher_hint.h"
#include "framework/gtk/web_view.h"

namespace fw::gtk {

namespace {

// The failure given by calls made once the window's destroy has been handled.
constexpr char kDestroyed[] = "the window has been destroyed";

}  // namespace

// The bridge hands each page message on with shared_from_this, so the window must already be owned
// by a shared_ptr when a message arrives; create makes that pointer before it attaches the bridge.
GtkWindowImpl::GtkWindowImpl(GtkAppImpl& app, std::string label)
    : app_(app),
      label_(std::move(label)),
      bridge_(
          app.ui(),
          [this](const std::string& text, Responder respond) {
            // A message from the page is reported to the content process watch before the
            // application routes it.
            if (process_watch_) process_watch_->page_spoke();
            app_.handle_page_message(shared_from_this(), text, std::move(respond));
          },
          [this] { app_.web_extension_missing(); }) {}

// Runs the job on the UI thread through the dispatcher's call and returns the job's own result
// type; R must offer a static failure taking a message, as util::Status and util::Result do. The
// captured self keeps the window alive until the job has run.
template <typename F>
auto GtkWindowImpl::on_ui(F job) -> decltype(job()) {
  using R = decltype(job());
  auto self = shared_from_this();
  return app_.ui().call([self, job]() mutable -> R {
    // Checked on the UI thread, where destroy runs, so a window destroyed after the call was
    // queued yields the failure instead of its widgets being used.
    if (self->destroyed_ || !self->window_) return R::failure(kDestroyed);
    return job();
  });
}

// Runs the job on the UI thread, at once there, else posted without waiting:
// the caller learns only that the change is queued.
template <typename F>
util::Status GtkWindowImpl::post_ui(F job) {
  // Checked first on the calling thread, so a call on a window already destroyed fails instead of
  // being reported as queued.
  if (destroyed_) return util::fail(kDestroyed);
  auto run = [self = shared_from_this(), job = std::move(job)]() mutable {
    // Checked again when the job runs, since the window may be destroyed between posting and
    // running; the job is then dropped without a word to the caller.
    if (self->destroyed_ || !self->window_) return;
    job(*self);
  };
  // On the UI thread the change is made before this returns.
  if (app_.ui().on_ui_thread()) {
    run();
  } else {
    app_.ui().post(std::move(run));
  }
  return util::ok_status();
}

// The returned window is already shown when config.visible is set and is already loading its page.
std::shared_ptr<GtkWindowImpl> GtkWindowImpl::create(GtkAppImpl& app, const WindowConfig& config) {
  app.ui().expect_ui_thread("creating a window");
  // Not make_shared: the constructor is private, and make_shared cannot reach it.
  std::shared_ptr<GtkWindowImpl> w(new GtkWindowImpl(app, config.label));
  GtkWindow* window = GTK_WINDOW(gtk_window_new(GTK_WINDOW_TOPLEVEL));
  w->window_ = GTK_WIDGET(window);
  gtk_window_set_title(window, config.title.c_str());
  // Sizes become whole logical pixels, at least 1: a width of 799.5 rounds to 800, one of 0.4
  // rounds to 0 and becomes 1.
  gtk_window_set_default_size(window, std::max(1, static_cast<int>(std::lround(config.size.width))),
                              std::max(1, static_cast<int>(std::lround(config.size.height))));
  // A window of fixed size keeps GTK's resizable mode, which sizes it as the
  // program asks rather than to its content's request, and holds its size
  // by hints instead (hold_size).
  w->fixed_size_ = !config.resizable;
  gtk_window_set_decorated(window, config.decorations);
  gtk_window_set_keep_above(window, config.always_on_top);
  gtk_window_set_skip_taskbar_hint(window, config.skip_taskbar);
  // skip_taskbar also keeps the window out of pagers.
  gtk_window_set_skip_pager_hint(window, config.skip_taskbar);
  if (config.skip_taskbar) keep_out_of_task_switchers(w->window_, w->signals_);
  gtk_window_set_accept_focus(window, config.focus);
  // A minimum size is set only for a resizable window; for a fixed one the hints from hold_size
  // replace it.
  if (w->fixed_size_) {
    w->hold_size(std::max(1, static_cast<int>(std::lround(config.size.width))),
                 std::max(1, static_cast<int>(std::lround(config.size.height))));
  } else if (config.min_size) {
    GdkGeometry hints{};
    hints.min_width = static_cast<int>(std::lround(config.min_size->width));
    hints.min_height = static_cast<int>(std::lround(config.min_size->height));
    gtk_window_set_geometry_hints(window, nullptr, &hints, GDK_HINT_MIN_SIZE);
  }
  // A transparent window gets the screen's RGBA visual when there is one, and paints its own
  // background.
  if (config.transparent) {
    if (GdkVisual* visual = gdk_screen_get_rgba_visual(gtk_widget_get_screen(w->window_)))
      gtk_widget_set_visual(w->window_, visual);
    gtk_widget_set_app_paintable(w->window_, TRUE);
    clear_before_paint(w->window_, w->signals_);
    keep_own_look_under_compositors(w->window_, w->signals_);
  }

  const GObjectRef<WebKitUserContentManager> content(webkit_user_content_manager_new());
  w->page_url_ = app_page_url(config.page);
  w->view_ = create_web_view(app.web_context(), content.get(),
                             WebViewOptions{.page_url = w->page_url_,
                                            .transparent = config.transparent,
                                            .console_to_stdout = app.debug_console()},
                             w->signals_);
  // Attached before the page is loaded at the end of create.
  w->bridge_.attach(w->view_);
  gtk_container_add(GTK_CONTAINER(window), GTK_WIDGET(w->view_));
  gtk_widget_show(GTK_WIDGET(w->view_));

  // Each handler gets the raw window pointer; it stays valid because handle_destroy disconnects
  // them all before the window can be released.
  w->signals_.connect(window, "destroy", G_CALLBACK(&GtkWindowImpl::on_destroy_signal), w.get());
  w->signals_.connect(window, "configure-event", G_CALLBACK(&GtkWindowImpl::on_configure), w.get());
  w->signals_.connect(window, "map-event", G_CALLBACK(&GtkWindowImpl::on_map), w.get());
  w->signals_.connect(window, "notify::scale-factor", G_CALLBACK(&GtkWindowImpl::on_scale_changed),
                      w.get());
  w->signals_.connect(w->view_, "load-changed", G_CALLBACK(&GtkWindowImpl::on_load_changed),
                      w.get());

  // Realized so that the window's GdkWindow exists, even while hidden, before the click-through
  // helper is made for it.
  gtk_widget_realize(w->window_);
  w->click_through_ = std::make_unique<ClickThrough>(w->window_, config.label);
  w->scale_ = gtk_widget_get_scale_factor(w->window_);

  // The watch holds only a weak pointer, so it never keeps the window alive; a loss reported after
  // the window has gone is dropped.
  std::weak_ptr<GtkWindowImpl> weak = w;
  w->process_watch_ = ContentProcessWatch::start(w->view_, [weak](const std::string& reason) {
    if (auto self = weak.lock()) self->content_process_lost(reason);
  });

  // A reference cycle on purpose: the window stays alive after every outside pointer is gone,
  // until handle_destroy moves this out.
  w->self_while_alive_ = w;
  w->ends_app_when_lost_ = config.ends_app_when_lost;
  // The watch learns of the load before the engine starts it.
  w->process_watch_->page_loading();
  webkit_web_view_load_uri(w->view_, w->page_url_.c_str());
  if (config.visible) gtk_widget_show(w->window_);
  return w;
}

// Never below 1, even if scale_ holds 0, so the divisions by it elsewhere are safe.
int GtkWindowImpl::scale() const { return std::max(1, scale_.load()); }

util::Status GtkWindowImpl::show() {
  return on_ui([this] {
    // pending_ is told whether the window was already mapped before it is shown.
    pending_.showing(gtk_widget_get_mapped(window_));
    gtk_widget_show(window_);
    return util::ok_status();
  });
}

util::Status GtkWindowImpl::unminimize() {
  return on_ui([this] {
    gtk_window_deiconify(GTK_WINDOW(window_));
    return util::ok_status();
  });
}

util::Status GtkWindowImpl::set_focus() {
  return on_ui([this] {
    gtk_window_present(GTK_WINDOW(window_));
    return util::ok_status();
  });
}

util::Status GtkWindowImpl::close() {
  return on_ui([this] {
    // Destroying the widget sends GTK's destroy signal, which runs handle_destroy before this job
    // returns.
    gtk_widget_destroy(window_);
    return util::ok_status();
  });
}

// Minimum and maximum at the size the program sets: no window manager lets
// the user resize it, and tiling ones float it at that size instead of
// giving it a tile.
void GtkWindowImpl::hold_size(int width, int height) {
  GdkGeometry hints{};
  hints.min_width = hints.max_width = width;
  hints.min_height = hints.max_height = height;
  gtk_window_set_geometry_hints(GTK_WINDOW(window_), nullptr, &hints,
                                static_cast<GdkWindowHints>(GDK_HINT_MIN_SIZE | GDK_HINT_MAX_SIZE));
}

void GtkWindowImpl::resize(int width, int height) {
  if (fixed_size_) hold_size(width, height);
  // The size asked for is recorded in physical pixels so that reads before the window manager
  // answers see it: 400 by 300 at scale 2 is recorded as 800 by 600.
  const uint32_t s = static_cast<uint32_t>(scale());
  pending_.ask_size(
      PhysicalSize{static_cast<uint32_t>(width) * s, static_cast<uint32_t>(height) * s},
      PendingGeometry::Clock::now());
  gtk_window_resize(GTK_WINDOW(window_), width, height);
  // GTK allocates a hidden window's new size only when it is mapped; the page
  // must see its real viewport before it shows the window.
  if (!gtk_widget_get_mapped(window_)) {
    // GTK expects a size request before an allocation; the allocation then gives the hidden window
    // the asked size at once.
    gtk_widget_get_preferred_size(window_, nullptr, nullptr);
    GtkAllocation allocation{0, 0, width, height};
    gtk_widget_size_allocate(window_, &allocation);
  }
}

util::Status GtkWindowImpl::set_size(PhysicalSize size) {
  return on_ui([this, size] {
    const int s = scale();
    // Physical pixels become whole logical ones, rounding down and never below 1: 801 by 601 at
    // scale 2 asks for 400 by 300, an outer size of 800 by 600.
    resize(std::max(1, static_cast<int>(size.width) / s),
           std::max(1, static_cast<int>(size.height) / s));
    return util::ok_status();
  });
}

util::Status GtkWindowImpl::set_size(LogicalSize size) {
  return on_ui([this, size] {
    resize(std::max(1, static_cast<int>(std::lround(size.width))),
           std::max(1, static_cast<int>(std::lround(size.height))));
    return util::ok_status();
  });
}

util::Status GtkWindowImpl::set_position(PhysicalPosition position) {
  return on_ui([this, position] {
    const int s = scale();
    // The window takes whole logical pixels; what stands meanwhile is where it
    // will really be, so that its report matches.
    const int x = position.x / s, y = position.y / s;
    // Division truncates toward zero: (101, 51) at scale 2 becomes (50, 25) and stands as (100,
    // 50); an x of -3 becomes -1 and stands as -2.
    pending_.ask_position(PhysicalPosition{x * s, y * s}, PendingGeometry::Clock::now());
    gtk_window_move(GTK_WINDOW(window_), x, y);
    return util::ok_status();
  });
}

util::Status GtkWindowImpl::set_position(LogicalPosition position) {
  // The scale is read on the calling thread from the atomic scale_; (10.3, 4.6) at scale 2 becomes
  // (21, 9), then (10, 4) logical, and stands as (20, 8).
  const int s = scale();
  return set_position(PhysicalPosition{static_cast<int32_t>(std::lround(position.x * s)),
                                       static_cast<int32_t>(std::lround(position.y * s))});
}

util::Result<PhysicalPosition> GtkWindowImpl::outer_position() {
  return on_ui([this]() -> util::Result<PhysicalPosition> {
    const int s = scale();
    const auto frame = mapped_frame(window_, s);
    // A position still pending wins over the frame the window manager reports; then the mapped
    // frame, and last GTK's own position scaled to physical pixels.
    if (auto pending = pending_.outer_position(frame.has_value(), PendingGeometry::Clock::now()))
      return *pending;
    if (frame) return frame->position;
    int x = 0, y = 0;
    gtk_window_get_position(GTK_WINDOW(window_), &x, &y);
    return PhysicalPosition{x * s, y * s};
  });
}

util::Result<PhysicalSize> GtkWindowImpl::outer_size() {
  return on_ui([this]() -> util::Result<PhysicalSize> {
    const int s = scale();
    const auto frame = mapped_frame(window_, s);
    if (auto pending = pending_.outer_size(frame.has_value(), PendingGeometry::Clock::now()))
      return *pending;
    if (frame) return frame->size;
    int w = 0, h = 0;
    gtk_window_get_size(GTK_WINDOW(window_), &w, &h);
    return PhysicalSize{static_cast<uint32_t>(w * s), static_cast<uint32_t>(h * s)};
  });
}

util::Result<PhysicalPosition> GtkWindowImpl::inner_position() {
  return on_ui([this]() -> util::Result<PhysicalPosition> {
    const int s = scale();
    GdkWindow* gdk_window = gtk_widget_get_window(window_);
    // A mapped window's client area is read from GDK; a hidden one has no origin there, so a
    // pending position or GTK's position is used instead.
    if (gdk_window && gtk_widget_get_mapped(window_)) {
      int x = 0, y = 0;
      gdk_window_get_origin(gdk_window, &x, &y);
      return PhysicalPosition{x * s, y * s};
    }
    if (auto pending = pending_.hidden_position()) return *pending;
    int x = 0, y = 0;
    gtk_window_get_position(GTK_WINDOW(window_), &x, &y);
    return PhysicalPosition{x * s, y * s};
  });
}

util::Result<PhysicalSize> GtkWindowImpl::inner_size() {
  return on_ui([this]() -> util::Result<PhysicalSize> {
    // GTK's size, in logical pixels, scaled; it holds no pending size.
    const int s = scale();
    int w = 0, h = 0;
    gtk_window_get_size(GTK_WINDOW(window_), &w, &h);
    return PhysicalSize{static_cast<uint32_t>(w * s), static_cast<uint32_t>(h * s)};
  });
}

util::Result<double> GtkWindowImpl::scale_factor() {
  // No trip to the UI thread: the atomic scale_ is read on the calling thread.
  if (destroyed_) return util::fail<double>(kDestroyed);
  return static_cast<double>(scale());
}

util::Result<std::optional<Monitor>> GtkWindowImpl::current_monitor() {
  return on_ui([this]() -> util::Result<std::optional<Monitor>> {
    GdkWindow* gdk_window = gtk_widget_get_window(window_);
    GdkDisplay* display = gtk_widget_get_display(window_);
    GdkMonitor* monitor =
        gdk_window ? gdk_display_get_monitor_at_window(display, gdk_window) : nullptr;
    // No monitor, or a window not yet realized, is an empty answer rather than a failure.
    if (!monitor) return std::optional<Monitor>();
    return std::optional<Monitor>(monitor_of(monitor));
  });
}

util::Result<std::optional<Monitor>> GtkWindowImpl::primary_monitor() {
  return on_ui([this]() -> util::Result<std::optional<Monitor>> {
    GdkDisplay* display = gtk_widget_get_display(window_);
    GdkMonitor* monitor = gdk_display_get_primary_monitor(display);
    // X servers without RandR primary output (Xvfb) report none: the first
    // monitor is the primary one there.
    if (!monitor && gdk_display_get_n_monitors(display) > 0)
      monitor = gdk_display_get_monitor(display, 0);
    if (!monitor) return std::optional<Monitor>();
    return std::optional<Monitor>(monitor_of(monitor));
  });
}

// Asked of the server, not taken from the last event: the page's own
// pointer events lag behind while the window moves under the pointer.
util::Result<PhysicalPosition> GtkWindowImpl::cursor_position() {
  return on_ui([this]() -> util::Result<PhysicalPosition> {
    GdkSeat* seat = gdk_display_get_default_seat(gtk_widget_get_display(window_));
    GdkDevice* pointer = seat ? gdk_seat_get_pointer(seat) : nullptr;
    if (!pointer) return util::fail<PhysicalPosition>("no pointer");
    int x = 0, y = 0;
    gdk_device_get_position(pointer, nullptr, &x, &y);
    const int s = scale();
    return PhysicalPosition{x * s, y * s};
  });
}

util::Result<std::vector<Monitor>> GtkWindowImpl::available_monitors() {
  return on_ui([this]() -> util::Result<std::vector<Monitor>> {
    GdkDisplay* display = gtk_widget_get_display(window_);
    std::vector<Monitor> monitors;
    const int count = gdk_display_get_n_monitors(display);
    for (int i = 0; i < count; ++i) {
      // Monitors GDK returns as null are skipped.
      if (GdkMonitor* monitor = gdk_display_get_monitor(display, i))
        monitors.push_back(monitor_of(monitor));
    }
    return monitors;
  });
}

std::unique_ptr<PointerSource> GtkWindowImpl::open_pointer_source() {
  // Made before the window was handed out, and kept as long as it is.
  if (destroyed_) return nullptr;
  // Made on the calling thread, with no trip to the UI thread.
  return click_through_->open_pointer_source();
}

// Changed at once, from the calling thread: posted, it would wait for the UI
// thread's loop, and a click meanwhile would be caught by the old shape. The
// compositor's pick follows on the UI thread.
util::Status GtkWindowImpl::set_ignore_cursor_events(bool ignore) {
  if (destroyed_) return util::fail(kDestroyed);
  // No value means the shape cannot be changed; false means it already was as asked, so nothing is
  // posted.
  const std::optional<bool> changed = click_through_->set_ignore_cursor_events(ignore);
  if (!changed) return util::fail("the window's input shape cannot be changed");
  if (!*changed) return util::ok_status();
  return post_ui([](GtkWindowImpl& w) { w.click_through_->follow_shape_change(); });
}

util::Status GtkWindowImpl::set_cursor_kept_areas(std::vector<LogicalRect> areas) {
  // The areas are applied on the UI thread; the returned status says only that they are queued.
  return post_ui([areas = std::move(areas)](GtkWindowImpl& w) mutable {
    w.click_through_->set_kept_areas(std::move(areas));
  });
}

util::Status GtkWindowImpl::set_shown_areas(std::vector<LogicalRect> areas) {
  return post_ui([areas = std::move(areas)](GtkWindowImpl& w) mutable {
    w.click_through_->set_shown_areas(std::move(areas));
  });
}

util::Result<std::string> GtkWindowImpl::url() {
  return on_ui([this]() -> util::Result<std::string> {
    const char* uri = webkit_web_view_get_uri(view_);
    // A view with no URI yet gives an empty string.
    return std::string(uri ? uri : "");
  });
}

void GtkWindowImpl::on_destroyed(std::function<void()> handler) {
  auto self = shared_from_this();
  // Added on the UI thread, where destroy runs; a handler that arrives after the window was
  // destroyed is dropped and never called.
  app_.ui().post([self, handler = std::move(handler)]() mutable {
    if (self->destroyed_) return;
    self->destroy_handlers_.push_back(std::move(handler));
  });
}

void GtkWindowImpl::deliver_event(const std::string& event, const std::string& payload) {
  app_.ui().expect_ui_thread("handing a page an event");
  // Nothing is sent after destroy, when the bridge is closed and view_ is null.
  if (destroyed_ || !view_) return;
  bridge_.send_event(event, payload);
}

void GtkWindowImpl::handle_destroy() {
  // exchange lets only the first call tear down; any later one returns.
  if (destroyed_.exchange(true)) return;
  // Holds the last self-reference until this function ends, so the object outlives the teardown
  // and the handlers below even when no other owner remains.
  auto keep = std::move(self_while_alive_);
  auto handlers = std::move(destroy_handlers_);
  // The watch goes first, so no process loss is reported during the teardown.
  process_watch_.reset();
  click_through_->window_destroyed();
  // The handlers above point at this object, which may outlive the widgets.
  signals_.disconnect_all();
  bridge_.close();
  // With these null, calls already queued through on_ui or post_ui find the window gone.
  window_ = nullptr;
  view_ = nullptr;
  // The application forgets the label and ends with code 0 when this was its last window.
  app_.window_destroyed(label_);
  // The handlers run last, once the application has forgotten the window.
  for (auto& handler : handlers) handler();
}

void GtkWindowImpl::load_page() {
  app_.ui().expect_ui_thread("loading a window's page");
  if (destroyed_ || !view_) return;
  // The watch is told before the engine starts the load.
  if (process_watch_) process_watch_->page_loading();
  webkit_web_view_load_uri(view_, page_url_.c_str());
}

void GtkWindowImpl::end_web_process() {
  app_.ui().expect_ui_thread("ending a window's web process");
  if (destroyed_ || !view_) return;
  // The engine ends the view's web content process at once.
  webkit_web_view_terminate_web_process(view_);
}

void GtkWindowImpl::close_later() {
  // Posted, so the widget is destroyed after the engine's signal in progress returns; self keeps
  // the window alive until then.
  app_.ui().post([self = shared_from_this()] {
    if (!self->destroyed_ && self->window_) gtk_widget_destroy(self->window_);
  });
}

void GtkWindowImpl::content_process_lost(const std::string& reason) {
  if (destroyed_ || !view_) return;
  // The lost document's listeners are dropped before the application decides whether to load the
  // page again, close the window or end.
  bridge_.clear_listeners();
  app_.window_process_lost(*this, reason);
}

void GtkWindowImpl::on_destroy_signal(GtkWidget*, gpointer self) {
  // The destroy handlers are the application's code.
  run_guarded("the window's destroy handler",
              [self] { static_cast<GtkWindowImpl*>(self)->handle_destroy(); });
}

void GtkWindowImpl::on_load_changed(WebKitWebView*, WebKitLoadEvent event, gpointer self) {
  auto* w = static_cast<GtkWindowImpl*>(self);
  // Only a finished load and a committed one matter; the engine's other load events are ignored.
  if (event == WEBKIT_LOAD_FINISHED) {
    if (w->process_watch_) w->process_watch_->page_loaded();
    return;
  }
  // A new document starts without listeners, and with a clean record of
  // its process's answers.
  if (event != WEBKIT_LOAD_COMMITTED) return;
  w->bridge_.clear_listeners();
  if (w->process_watch_) w->process_watch_->restart();
}

gboolean GtkWindowImpl::on_configure(GtkWidget* widget, GdkEventConfigure*, gpointer self) {
  auto* w = static_cast<GtkWindowImpl*>(self);
  // Every configure refreshes the scale, and a mapped frame is reported to pending_ so that its
  // reads can settle on it.
  w->scale_ = gtk_widget_get_scale_factor(widget);
  if (const auto frame = mapped_frame(widget, w->scale()))
    w->pending_.reported(frame->position, frame->size);
  // FALSE lets GTK's default handling of the event go on.
  return FALSE;
}

gboolean GtkWindowImpl::on_map(GtkWidget* widget, GdkEvent*, gpointer self) {
  auto* w = static_cast<GtkWindowImpl*>(self);
  w->click_through_->mapped();
  // A position that pending_ hands back at map is applied in logical pixels: (300, 200) at scale 2
  // moves the window to (150, 100).
  if (auto position = w->pending_.take_position_after_map()) {
    const int s = w->scale();
    gtk_window_move(GTK_WINDOW(widget), position->x / s, position->y / s);
  }
  return FALSE;
}

void GtkWindowImpl::on_scale_changed(GObject*, GParamSpec*, gpointer self) {
  auto* w = static_cast<GtkWindowImpl*>(self);
  // Nothing to read once destroy has set window_ to null.
  if (!w->window_) return;
  w->scale_ = gtk_widget_get_scale_factor(w->window_);
  w->click_through_->scale_changed();
}

}  // namespace fw::gtk
