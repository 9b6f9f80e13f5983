#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <string>

#include "framework/invoke.h"
#include "util/json.h"
#include "util/result.h"

namespace fw {

// The one answer to a page's call. The first answer is sent and later ones
// are dropped; a reply that goes unanswered answers with kUnansweredCall when
// it is dropped, so that the page's promise settles either way. Safe to
// answer from any thread.
class OnceReply {
 public:
  // Takes the answer; called exactly once, on whichever thread answers (or
  // drops the reply).
  using Send = std::function<void(util::Result<util::Json>)>;

  explicit OnceReply(Send send) : send_(std::move(send)) {}
  ~OnceReply();
  OnceReply(const OnceReply&) = delete;
  OnceReply& operator=(const OnceReply&) = delete;

  void answer(util::Result<util::Json> answer);
  bool answered() const { return answered_; }

 private:
  Send send_;
  std::atomic<bool> answered_{false};
};

inline constexpr char kUnansweredCall[] = "the call ended without an answer";

// A responder answering `reply`: its copies share the reply, which answers
// with kUnansweredCall when the last of them goes unanswered.
Responder responder_of(std::shared_ptr<OnceReply> reply);

}  // namespace fw
