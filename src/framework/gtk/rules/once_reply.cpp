#include "framework/gtk/rules/once_reply.h"

namespace fw {

OnceReply::~OnceReply() { answer(util::fail<util::Json>(kUnansweredCall)); }

void OnceReply::answer(util::Result<util::Json> answer) {
  if (answered_.exchange(true)) return;
  // Released once sent: what the sender holds goes with the answer.
  Send send = std::move(send_);
  send_ = nullptr;
  send(std::move(answer));
}

Responder responder_of(std::shared_ptr<OnceReply> reply) {
  return [reply = std::move(reply)](util::Result<util::Json> answer) {
    reply->answer(std::move(answer));
  };
}

}  // namespace fw
