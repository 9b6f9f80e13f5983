/*
 * Runs a job on a pthread with a chosen stack size and joins it. The Job on the caller's stack
 * stays alive because the caller waits.
 */
#include "os/stack_thread.h"

#include <pthread.h>

#include "os/error_text.h"
#include "util/thread_entry.h"

namespace os {

namespace {

struct Job {
  std::string name;
  std::function<void()> run;
};

void* thread_main(void* arg) {
  auto* job = static_cast<Job*>(arg);
  util::run_thread_entry(job->name, job->run);
  return nullptr;
}

}  // namespace

util::Status run_on_thread_and_wait(const std::string& name, size_t stack_bytes,
                                    std::function<void()> job) {
  Job state{name, std::move(job)};
  pthread_attr_t attr;
  pthread_attr_init(&attr);
  int rc = pthread_attr_setstacksize(&attr, stack_bytes);
  pthread_t thread;
  if (rc == 0) rc = pthread_create(&thread, &attr, thread_main, &state);
  pthread_attr_destroy(&attr);
  // pthread calls return their error number rather than setting errno, so rc itself is turned into
  // text.
  if (rc != 0) return util::fail(os_error_text(rc));
  pthread_join(thread, nullptr);
  return util::ok_status();
}

}  // namespace os
