#pragma once

#include <chrono>
#include <deque>
#include <optional>

namespace fw {

using WatchClock = std::chrono::steady_clock;

// Decides when a web view's content process counts as hung. The process is
// pinged at a tick once `ping_every` has passed since the last ping or the
// last message from its page (each ping wakes the page's script engine and
// both processes' allocators, so not while the page speaks anyway), and once
// after each report of the engine's that it is unresponsive; it is hung when
// a ping, or the engine's report, has stood unanswered for `limit`. While
// its page loads, `loading_limit` holds instead: on a busy machine a new
// process and a first load can keep it from answering for many seconds
// without anything being wrong, and a page loaded again would only start
// that wait over.
class ResponsivenessWatch {
 public:
  enum class Action { none, ping, terminate };

  explicit ResponsivenessWatch(WatchClock::duration limit = std::chrono::seconds(10),
                               WatchClock::duration ping_every = std::chrono::seconds(10),
                               WatchClock::duration loading_limit = std::chrono::seconds(120))
      : limit_(limit), ping_every_(ping_every), loading_limit_(loading_limit) {}

  Action tick(WatchClock::time_point now);
  // When a tick next has something to decide (a ping, or an end), so that
  // the watch need not tick in between; `now` when at once, none once it has
  // ended the process.
  std::optional<WatchClock::time_point> next_due(WatchClock::time_point now) const;
  void ping_answered();
  // A message from the page shows its process alive, as an answer would.
  void page_spoke(WatchClock::time_point now);
  void engine_reports(bool responsive, WatchClock::time_point now);
  // The view was asked to load its page; the load has finished (or failed),
  // which shows the process alive as a message from the page does.
  void page_loading();
  void page_loaded(WatchClock::time_point now);
  // A new content process (or a new page in it) starts with a clean record.
  void restart();

 private:
  std::optional<WatchClock::time_point> hung_since() const;
  WatchClock::time_point next_ping(WatchClock::time_point now) const;
  WatchClock::duration current_limit() const { return loading_ ? loading_limit_ : limit_; }

  WatchClock::duration limit_;
  WatchClock::duration ping_every_;
  WatchClock::duration loading_limit_;
  bool loading_ = false;
  std::optional<WatchClock::time_point> ping_sent_;
  std::optional<WatchClock::time_point> last_ping_;
  std::optional<WatchClock::time_point> last_heard_;
  std::optional<WatchClock::time_point> engine_unresponsive_since_;
  bool terminating_ = false;
};

// Counts losses of a window's content process: the window gives up when it
// has lost `losses` of them within `window`.
class ProcessLossBudget {
 public:
  explicit ProcessLossBudget(size_t losses = 3,
                             WatchClock::duration window = std::chrono::seconds(60))
      : losses_(losses), window_(window) {}

  // Records one loss; true when the budget is spent.
  bool record(WatchClock::time_point now);

 private:
  size_t losses_;
  WatchClock::duration window_;
  std::deque<WatchClock::time_point> recent_;
};

}  // namespace fw
