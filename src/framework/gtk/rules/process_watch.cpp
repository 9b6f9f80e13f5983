#include "framework/gtk/rules/process_watch.h"

namespace fw {

ResponsivenessWatch::Action ResponsivenessWatch::tick(WatchClock::time_point now) {
  if (terminating_) return Action::none;
  std::optional<WatchClock::time_point> since = ping_sent_;
  if (engine_unresponsive_since_ && (!since || *engine_unresponsive_since_ < *since))
    since = engine_unresponsive_since_;
  if (since && now - *since >= limit_) {
    terminating_ = true;
    return Action::terminate;
  }
  if (ping_sent_ || (last_ping_ && now - *last_ping_ < ping_every_)) return Action::none;
  ping_sent_ = now;
  last_ping_ = now;
  return Action::ping;
}

std::optional<WatchClock::time_point> ResponsivenessWatch::next_due(
    WatchClock::time_point now) const {
  if (terminating_) return std::nullopt;
  std::optional<WatchClock::time_point> due;
  const auto sooner = [&due](WatchClock::time_point at) {
    if (!due || at < *due) due = at;
  };
  if (ping_sent_) sooner(*ping_sent_ + limit_);
  if (engine_unresponsive_since_) sooner(*engine_unresponsive_since_ + limit_);
  if (!ping_sent_) sooner(last_ping_ ? *last_ping_ + ping_every_ : now);
  if (due && *due < now) due = now;
  return due;
}

void ResponsivenessWatch::ping_answered() { ping_sent_.reset(); }

void ResponsivenessWatch::page_spoke(WatchClock::time_point now) {
  if (terminating_) return;
  ping_sent_.reset();
  last_ping_ = now;
}

void ResponsivenessWatch::engine_reports(bool responsive, WatchClock::time_point now) {
  if (responsive) {
    engine_unresponsive_since_.reset();
  } else if (!engine_unresponsive_since_) {
    engine_unresponsive_since_ = now;
  }
}

void ResponsivenessWatch::restart() {
  ping_sent_.reset();
  last_ping_.reset();
  engine_unresponsive_since_.reset();
  terminating_ = false;
}

bool ProcessLossBudget::record(WatchClock::time_point now) {
  recent_.push_back(now);
  while (!recent_.empty() && now - recent_.front() >= window_) recent_.pop_front();
  return recent_.size() >= losses_;
}

}  // namespace fw
