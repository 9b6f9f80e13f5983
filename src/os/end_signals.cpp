/*
 * Builds the set of SIGINT, SIGTERM and SIGHUP, and blocks or unblocks it in the calling thread;
 * threads started later inherit the block.
 */
#include "os/end_signals.h"

#include <pthread.h>

namespace os {

sigset_t end_signals() {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGINT);
  sigaddset(&set, SIGTERM);
  sigaddset(&set, SIGHUP);
  return set;
}

void hold_end_signals() {
  const sigset_t set = end_signals();
  pthread_sigmask(SIG_BLOCK, &set, nullptr);
}

void release_end_signals() {
  const sigset_t set = end_signals();
  pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
}

}  // namespace os
