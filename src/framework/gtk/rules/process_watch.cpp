#include "framework/gtk/rules/process_watch.h"

namespace fw {

std::optional<WatchClock::time_point> ResponsivenessWatch::hung_since() const {
  std::optional<WatchClock::time_point> since = ping_sent_;
  if (engine_unresponsive_since_ && (!since || *engine_unresponsive_since_ < *since))
    since = engine_unresponsive_since_;
  return since;
}

// A ping goes out once `ping_every` has passed without a ping or a message,
// and at once after the engine reports the process unresponsive: the engine
// looks again only when a message of its own is answered, and a page that
// only calls the native side sends it none.
WatchClock::time_point ResponsivenessWatch::next_ping(WatchClock::time_point now) const {
  if (engine_unresponsive_since_ && (!last_ping_ || *last_ping_ < *engine_unresponsive_since_))
    return now;
  std::optional<WatchClock::time_point> last = last_ping_;
  if (last_heard_ && (!last || *last < *last_heard_)) last = last_heard_;
  return last ? *last + ping_every_ : now;
}

ResponsivenessWatch::Action ResponsivenessWatch::tick(WatchClock::time_point now) {
  if (terminating_) return Action::none;
  if (const auto since = hung_since(); since && now - *since >= current_limit()) {
    terminating_ = true;
    return Action::terminate;
  }
  if (ping_sent_ || now < next_ping(now)) return Action::none;
  ping_sent_ = now;
  last_ping_ = now;
  return Action::ping;
}

std::optional<WatchClock::time_point> ResponsivenessWatch::next_due(
    WatchClock::time_point now) const {
  if (terminating_) return std::nullopt;
  std::optional<WatchClock::time_point> due;
  if (const auto since = hung_since()) due = *since + current_limit();
  if (!ping_sent_) {
    const auto ping = next_ping(now);
    if (!due || ping < *due) due = ping;
  }
  if (due && *due < now) due = now;
  return due;
}

void ResponsivenessWatch::ping_answered() { ping_sent_.reset(); }

void ResponsivenessWatch::page_spoke(WatchClock::time_point now) {
  if (terminating_) return;
  ping_sent_.reset();
  last_heard_ = now;
}

void ResponsivenessWatch::engine_reports(bool responsive, WatchClock::time_point now) {
  if (responsive) {
    engine_unresponsive_since_.reset();
  } else if (!engine_unresponsive_since_) {
    engine_unresponsive_since_ = now;
  }
}

void ResponsivenessWatch::page_loading() { loading_ = true; }

// The normal limit counts from here: what stood unanswered while the page
// loaded is not held against it.
void ResponsivenessWatch::page_loaded(WatchClock::time_point now) {
  loading_ = false;
  if (terminating_) return;
  ping_sent_.reset();
  last_heard_ = now;
  if (engine_unresponsive_since_) engine_unresponsive_since_ = now;
}

void ResponsivenessWatch::restart() {
  ping_sent_.reset();
  last_ping_.reset();
  last_heard_.reset();
  engine_unresponsive_since_.reset();
  terminating_ = false;
}

bool ProcessLossBudget::record(WatchClock::time_point now) {
  recent_.push_back(now);
  while (!recent_.empty() && now - recent_.front() >= window_) recent_.pop_front();
  return recent_.size() >= losses_;
}

}  // namespace fw
