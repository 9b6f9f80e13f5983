#pragma once

#include <sys/types.h>

#include <filesystem>
#include <functional>
#include <string>

namespace testing_support {

// The permission bits of what stands at `path`, a link itself rather than
// what it leads to.
mode_t mode_of(const std::filesystem::path& path);

// Sets the process's umask for as long as it lives, then puts back the one
// before, also when a failed assertion leaves the test early.
class ScopedUmask {
 public:
  explicit ScopedUmask(mode_t mask);
  ScopedUmask(const ScopedUmask&) = delete;
  ScopedUmask& operator=(const ScopedUmask&) = delete;
  ~ScopedUmask();

 private:
  mode_t before_;
};

// Runs `body` in a child process and returns the text it gave back, whole.
// `prepare` runs in the child first (dropping privileges, setting an alarm);
// when it fails, the child ends at once. A child its alarm ended gives
// "blocked".
std::string text_of_child(const std::function<bool()>& prepare,
                          const std::function<std::string()>& body);

}  // namespace testing_support
