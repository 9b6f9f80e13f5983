#pragma once

#include <string>
#include <system_error>
#include <thread>
#include <utility>

#include "util/result.h"

namespace util {

// Names the calling thread; system tools and sanitizer reports show the
// first 15 bytes.
void name_this_thread(const std::string& name) noexcept;

// Reports "the <name> thread failed: <what>"; called from inside a catch.
void report_escaped_from_thread(const std::string& name) noexcept;

// The entry of every thread the program starts: names the thread and runs
// `body` guarded. What escapes it is reported and ends this thread alone,
// not the process.
template <typename F>
void run_thread_entry(const std::string& name, F&& body) noexcept {
  name_this_thread(name);
  try {
    body();
  } catch (...) {
    report_escaped_from_thread(name);
  }
}

// Starts `body` on a detached thread through run_thread_entry. Fails with
// "failed to spawn thread: <the system's text>" when no thread can be made.
template <typename F>
Status start_detached_thread(std::string name, F body) {
  try {
    std::thread([name = std::move(name), body = std::move(body)]() mutable {
      run_thread_entry(name, body);
    }).detach();
  } catch (const std::system_error& e) {
    return fail(std::string("failed to spawn thread: ") + e.what());
  }
  return ok_status();
}

}  // namespace util
