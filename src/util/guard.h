#pragma once

namespace util {

// Runs `body` so that nothing it throws goes further: what escapes is
// reported on stderr as "<entry> failed: <what>" and the guard returns
// false, for the caller to answer in its place. Used where an exception
// would end the process: at a C caller's frames and at a thread's entry.
template <typename F>
bool run_guarded(const char* entry, F&& body) noexcept;

// Prints what escaped into `entry`; called from inside a catch.
void report_escaped_exception(const char* entry) noexcept;

template <typename F>
bool run_guarded(const char* entry, F&& body) noexcept {
  try {
    body();
    return true;
  } catch (...) {
    report_escaped_exception(entry);
    return false;
  }
}

}  // namespace util
