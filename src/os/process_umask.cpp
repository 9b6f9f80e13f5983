#include "os/process_umask.h"

#include <sys/stat.h>

#include <atomic>

namespace os {

namespace {

// The user's mask, kept beside the process's own as its environment at
// start is; -1 until narrowed.
std::atomic<int> kept_user_mask{-1};

}  // namespace

void narrow_umask_for_process() {
  const mode_t user = ::umask(S_IWGRP | S_IWOTH);
  ::umask(user | S_IWGRP | S_IWOTH);
  int unset = -1;
  kept_user_mask.compare_exchange_strong(unset, static_cast<int>(user));
}

std::optional<mode_t> user_umask() {
  const int mask = kept_user_mask.load();
  if (mask < 0) return std::nullopt;
  return static_cast<mode_t>(mask);
}

}  // namespace os
