/*
 * Adapts an X11 pointer query to the framework's PointerSource. The factory opens the query for
 * one window and wraps it. Each method forwards to the query; read copies the cursor and origin
 * fields into a PointerReading.
 */
#include "framework/gtk/x11_pointer_source.h"

#include <utility>

#include "os/x11/pointer_query.h"

namespace fw::gtk {

namespace {

class X11PointerSource final : public PointerSource {
 public:
  explicit X11PointerSource(std::unique_ptr<os::x11::PointerQuery> query)
      : query_(std::move(query)) {}

  std::optional<PointerReading> read() override {
    const auto reading = query_->read();
    if (!reading) return std::nullopt;
    return PointerReading{reading->cursor_x, reading->cursor_y, reading->origin_x,
                          reading->origin_y};
  }

  bool moved() override { return query_->moved(); }

  bool wait_for_motion(std::chrono::steady_clock::time_point deadline) override {
    return query_->wait_for_motion(deadline);
  }

 private:
  std::unique_ptr<os::x11::PointerQuery> query_;
};

}  // namespace

std::unique_ptr<PointerSource> open_x11_pointer_source(uint64_t x11_window) {
  auto query = os::x11::PointerQuery::open(x11_window);
  // A query that cannot be opened gives null, so no source exists without a working query.
  if (!query) return nullptr;
  return std::make_unique<X11PointerSource>(std::move(query));
}

}  // namespace fw::gtk
