#pragma once

namespace fw::gtk {

// Runs our code for a caller in C (GLib, GTK, WebKit). An exception must not
// unwind through C frames, which would end the process: one that escapes
// `body` is reported on stderr and the guard returns false, for the caller
// to give the engine its failure answer.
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

}  // namespace fw::gtk
