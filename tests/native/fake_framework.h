/*
 * Test doubles for fw::Window and fw::App. Tests set public fields to arrange geometry, monitors,
 * addresses and failures, then read back the recorded calls, events and built configurations. The
 * App owns its windows by label, and build_window adds to the same map, so get_window finds built
 * windows; destroy_window forgets the label before running the window's destroy handlers. Window
 * operations pass through op, which records each name before deciding whether it fails.
 * Cursor-event and area state sit behind a mutex and are read through copying accessors, while
 * spawn runs each job at once on the calling thread.
 */
#pragma once

#include <atomic>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "framework/app.h"
#include "framework/invoke.h"
#include "framework/window.h"

namespace fake {

// The work area equals the whole screen, so layouts see no space taken by panels.
inline fw::Monitor monitor(uint32_t width, uint32_t height, double scale = 1.0) {
  fw::Monitor m;
  m.name = "fake";
  m.size = {width, height};
  m.work_area_size = {width, height};
  m.scale_factor = scale;
  return m;
}

// A window whose geometry, monitor and failures the test sets.
class Window : public fw::Window {
 public:
  explicit Window(std::string label) : label_(std::move(label)) {}

  // What the test arranges.
  std::optional<fw::Monitor> primary = monitor(1920, 1080);
  bool primary_fails = false;
  fw::PhysicalPosition position{100, 200};
  fw::PhysicalSize size{384, 512};
  fw::PhysicalPosition cursor{0, 0};
  int32_t position_step = 1;  // the window stands only on multiples, as at a scale factor
  bool position_fails = false;
  bool size_fails = false;
  bool operations_fail = false;  // show, unminimize, focus, set size/position
  // Atomic so a test can switch failures on while another thread is calling
  // set_ignore_cursor_events.
  std::atomic<bool> ignore_fails{false};
  // Reset it to make url() fail.
  std::optional<std::string> address = std::string("vrek://localhost/");
  double scale = 1.0;
  fw::WindowConfig config;

  // What happened to it.
  std::vector<std::string> calls;
  bool visible = false;

  std::vector<bool> ignore_calls() const {
    std::lock_guard lock(mutex_);
    return ignore_calls_;
  }
  std::vector<fw::LogicalRect> kept_areas() const {
    std::lock_guard lock(mutex_);
    return kept_areas_;
  }
  std::vector<fw::LogicalRect> shown_areas() const {
    std::lock_guard lock(mutex_);
    return shown_areas_;
  }
  // Every hand-over asked for, the failed ones included.
  size_t ignore_attempts() const {
    std::lock_guard lock(mutex_);
    return ignore_attempts_;
  }
  // Marks the window destroyed before the handlers run, so from then on the operations fail.
  // Handlers run in registration order and stay registered.
  void destroy() {
    destroyed_ = true;
    for (auto& handler : destroy_handlers_) handler();
  }
  size_t destroy_handler_count() const { return destroy_handlers_.size(); }

  const std::string& label() const override { return label_; }
  util::Status show() override {
    return op("show", [&] { visible = true; });
  }
  util::Status unminimize() override {
    return op("unminimize", [] {});
  }
  util::Status set_focus() override {
    return op("set_focus", [] {});
  }
  util::Status close() override {
    return op("close", [] {});
  }
  util::Status set_size(fw::PhysicalSize s) override {
    return op("set_size", [&] { size = s; });
  }
  util::Status set_size(fw::LogicalSize) override {
    return op("set_size_logical", [] {});
  }
  util::Status set_position(fw::PhysicalPosition p) override {
    return op("set_position", [&] {
      // Integer division truncates toward zero, so with a step of 2 a request for (101, -3) lands
      // on (100, -2).
      position = {p.x / position_step * position_step, p.y / position_step * position_step};
    });
  }
  util::Status set_position(fw::LogicalPosition) override {
    return op("set_position_logical", [] {});
  }
  util::Result<fw::PhysicalPosition> outer_position() override {
    if (position_fails || destroyed_) return util::fail<fw::PhysicalPosition>("no position");
    return position;
  }
  util::Result<fw::PhysicalSize> outer_size() override {
    if (size_fails || destroyed_) return util::fail<fw::PhysicalSize>("no size");
    return size;
  }
  // Inner and outer geometry are the same, as if the window had no decorations.
  util::Result<fw::PhysicalPosition> inner_position() override { return outer_position(); }
  util::Result<fw::PhysicalSize> inner_size() override { return outer_size(); }
  util::Result<double> scale_factor() override { return scale; }
  // The current monitor is always the primary one, including its failure.
  util::Result<std::optional<fw::Monitor>> current_monitor() override { return primary_monitor(); }
  util::Result<std::optional<fw::Monitor>> primary_monitor() override {
    if (primary_fails) return util::fail<std::optional<fw::Monitor>>("monitor query failed");
    return primary;
  }
  util::Result<fw::PhysicalPosition> cursor_position() override { return cursor; }
  // A primary query failure passes through, no primary gives an empty list, and otherwise the list
  // holds just the primary.
  util::Result<std::vector<fw::Monitor>> available_monitors() override {
    auto monitor = primary_monitor();
    if (!monitor) return util::fail<std::vector<fw::Monitor>>(monitor.error());
    if (!*monitor) return std::vector<fw::Monitor>{};
    return std::vector<fw::Monitor>{**monitor};
  }
  std::unique_ptr<fw::PointerSource> open_pointer_source() override { return nullptr; }
  // Attempts are counted before the failure check. A failed call is therefore counted but not
  // added to ignore_calls.
  util::Status set_ignore_cursor_events(bool ignore) override {
    std::lock_guard lock(mutex_);
    ++ignore_attempts_;
    if (ignore_fails) return util::fail("event loop closed");
    ignore_calls_.push_back(ignore);
    return util::ok_status();
  }
  util::Status set_cursor_kept_areas(std::vector<fw::LogicalRect> areas) override {
    std::lock_guard lock(mutex_);
    kept_areas_ = std::move(areas);
    return util::ok_status();
  }
  util::Status set_shown_areas(std::vector<fw::LogicalRect> areas) override {
    std::lock_guard lock(mutex_);
    shown_areas_ = std::move(areas);
    return util::ok_status();
  }
  util::Result<std::string> url() override {
    if (!address) return util::fail<std::string>("no address");
    return *address;
  }
  void on_destroyed(std::function<void()> handler) override {
    destroy_handlers_.push_back(std::move(handler));
  }

 private:
  template <typename F>
  util::Status op(const char* name, F apply) {
    calls.emplace_back(name);
    if (operations_fail || destroyed_) return util::fail(std::string(name) + " failed");
    apply();
    return util::ok_status();
  }

  std::string label_;
  mutable std::mutex mutex_;
  std::vector<bool> ignore_calls_;
  std::vector<fw::LogicalRect> kept_areas_;
  std::vector<fw::LogicalRect> shown_areas_;
  size_t ignore_attempts_ = 0;
  std::vector<std::function<void()>> destroy_handlers_;
  bool destroyed_ = false;
};

struct Event {
  std::string name;
  util::Json payload;
};

class App : public fw::App {
 public:
  std::optional<std::filesystem::path> data_dir;
  std::vector<Event> events;
  std::optional<int> exit_code;
  std::optional<std::string> build_error;
  bool build_throws = false;
  std::vector<fw::WindowConfig> built;

  std::shared_ptr<Window> add_window(const std::string& label) {
    auto window = std::make_shared<Window>(label);
    windows_[label] = window;
    return window;
  }
  std::shared_ptr<Window> window(const std::string& label) {
    auto at = windows_.find(label);
    return at == windows_.end() ? nullptr : at->second;
  }
  // Destroys the window and forgets its label, as the framework does.
  void destroy_window(const std::string& label) {
    auto window = this->window(label);
    windows_.erase(label);
    if (window) window->destroy();
  }
  std::vector<std::string> event_names() const {
    std::vector<std::string> names;
    for (const auto& e : events) names.push_back(e.name);
    return names;
  }

  std::shared_ptr<fw::Window> get_window(const std::string& label) override {
    return window(label);
  }
  util::Result<std::shared_ptr<fw::Window>> build_window(const fw::WindowConfig& config) override {
    // A throw takes precedence over build_error. A label that already exists fails with the same
    // text the tests expect from the framework.
    if (build_throws) throw std::runtime_error("the window could not be built");
    if (build_error) return util::fail<std::shared_ptr<fw::Window>>(*build_error);
    if (windows_.count(config.label) != 0) {
      return util::fail<std::shared_ptr<fw::Window>>("a window with label `" + config.label +
                                                     "` already exists");
    }
    built.push_back(config);
    auto window = add_window(config.label);
    window->config = config;
    // The window starts shown or hidden as its configuration asks.
    window->visible = config.visible;
    return std::shared_ptr<fw::Window>(window);
  }
  util::Status emit(const std::string& event, const util::Json& payload) override {
    events.push_back({event, payload});
    return util::ok_status();
  }
  void exit(int code) override { exit_code = code; }
  util::Result<std::filesystem::path> app_local_data_dir() override {
    if (!data_dir) return util::fail<std::filesystem::path>("unknown path");
    return *data_dir;
  }
  // Runs the job at once, so a test sees the answer when the call returns;
  // a job that throws is answered by `failed`, as the pool does.
  void spawn(std::function<void()> job, std::function<void()> failed) override {
    try {
      job();
    } catch (...) {
      if (failed) failed();
    }
  }

 private:
  // Owns the windows by label. Tests may keep their own shared_ptr, so a window object outlives
  // its removal from this map.
  std::map<std::string, std::shared_ptr<Window>> windows_;
};

}  // namespace fake
