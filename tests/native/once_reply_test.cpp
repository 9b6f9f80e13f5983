#include "framework/gtk/rules/once_reply.h"

#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

// What a reply sent: each answer as its value's text or "error: <text>".
struct Sent {
  std::mutex mutex;
  std::vector<std::string> answers;

  fw::OnceReply::Send sender() {
    return [this](util::Result<util::Json> answer) {
      std::lock_guard lock(mutex);
      answers.push_back(answer ? answer->dump() : "error: " + answer.error());
    };
  }
};

TEST(OnceReply, SendsTheFirstAnswerOnly) {
  Sent sent;
  {
    fw::Responder respond = fw::responder_of(std::make_shared<fw::OnceReply>(sent.sender()));
    fw::Responder copy = respond;
    respond(util::Json(1));
    copy(util::Json(2));
    respond(util::fail<util::Json>("late"));
  }
  EXPECT_EQ(sent.answers, (std::vector<std::string>{"1"}));
}

// A handler that loses its call (or unwinds past it) must not leave the
// page's promise waiting for ever.
TEST(OnceReply, DroppedUnansweredAnswersWithAnErrorOnce) {
  Sent sent;
  {
    fw::Responder respond = fw::responder_of(std::make_shared<fw::OnceReply>(sent.sender()));
    fw::Responder kept = respond;
    { fw::Responder moved = std::move(respond); }
    EXPECT_TRUE(sent.answers.empty()) << "a copy still stands";
  }
  EXPECT_EQ(sent.answers, (std::vector<std::string>{std::string("error: ") + fw::kUnansweredCall}));
}

TEST(OnceReply, AnswersRacingFromThreadsSendOne) {
  Sent sent;
  {
    auto reply = std::make_shared<fw::OnceReply>(sent.sender());
    std::vector<std::thread> threads;
    for (int i = 0; i < 8; ++i)
      threads.emplace_back([respond = fw::responder_of(reply), i] { respond(util::Json(i)); });
    for (auto& thread : threads) thread.join();
    EXPECT_TRUE(reply->answered());
  }
  EXPECT_EQ(sent.answers.size(), 1u);
}

// The sender's captures (the engine's reply handle) go with the one answer,
// not with the last copy of the responder.
TEST(OnceReply, ReleasesTheSenderWhenItAnswers) {
  auto handle = std::make_shared<int>(0);
  std::weak_ptr<int> watched = handle;
  fw::Responder respond = fw::responder_of(
      std::make_shared<fw::OnceReply>([held = std::move(handle)](util::Result<util::Json>) {}));
  EXPECT_FALSE(watched.expired());
  respond(util::Json(nullptr));
  EXPECT_TRUE(watched.expired());
}

}  // namespace
