#include "framework/gtk/network_process_watch.h"

#include <glib-unix.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <system_error>

#include "framework/gtk/callback_guard.h"

namespace fw::gtk {

namespace {

constexpr guint kTickSeconds = 2;
// The kernel cuts a process's name to 15 characters.
constexpr std::string_view kNetworkProcessName = "WebKitNetworkPr";

struct ProcessStat {
  std::string name;
  pid_t parent = 0;
};

// The name and parent of a process, from /proc/<pid>/stat: "pid (name) state ppid ...".
std::optional<ProcessStat> stat_of(pid_t pid) {
  std::ifstream file("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  if (!std::getline(file, line)) return std::nullopt;
  const size_t open = line.find('(');
  const size_t close = line.rfind(')');
  if (open == std::string::npos || close == std::string::npos || close < open) return std::nullopt;
  ProcessStat stat;
  stat.name = line.substr(open + 1, close - open - 1);
  // After the name: a space, the state, a space, the parent.
  if (close + 4 >= line.size()) return std::nullopt;
  stat.parent = static_cast<pid_t>(std::strtol(line.c_str() + close + 4, nullptr, 10));
  return stat;
}

bool is_own_network_process(pid_t pid) {
  const auto stat = stat_of(pid);
  return stat && stat->parent == ::getpid() && stat->name.starts_with(kNetworkProcessName);
}

// Looked for only until one is found: at start and after one has ended.
pid_t find_network_process() {
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator("/proc", error)) {
    const std::string name = entry.path().filename().string();
    if (name.empty() || name.find_first_not_of("0123456789") != std::string::npos) continue;
    const auto pid = static_cast<pid_t>(std::strtol(name.c_str(), nullptr, 10));
    if (is_own_network_process(pid)) return pid;
  }
  return 0;
}

}  // namespace

NetworkProcessWatch::NetworkProcessWatch(std::function<void()> on_ended)
    : on_ended_(std::move(on_ended)) {
  start_ticking();
}

// Ticks only while there is something to look for: a process not yet found,
// or one held without a process handle. A handle tells of the end by itself.
void NetworkProcessWatch::start_ticking() {
  if (!timer_) timer_ = g_timeout_add_seconds(kTickSeconds, &on_tick, this);
}

NetworkProcessWatch::~NetworkProcessWatch() {
  if (timer_) g_source_remove(timer_);
  if (exit_source_) g_source_remove(exit_source_);
  if (pidfd_ >= 0) ::close(pidfd_);
}

gboolean NetworkProcessWatch::on_tick(gpointer self) {
  auto* watch = static_cast<NetworkProcessWatch*>(self);
  run_guarded("the network process watch", [watch] { watch->tick(); });
  if (watch->pidfd_ < 0) return G_SOURCE_CONTINUE;
  watch->timer_ = 0;
  return G_SOURCE_REMOVE;
}

void NetworkProcessWatch::tick() {
  if (pid_ == 0) {
    if (const pid_t found = find_network_process()) watch(found);
    return;
  }
  // Without a process handle the process is checked at every tick.
  if (pidfd_ < 0 && !is_own_network_process(pid_)) ended();
}

void NetworkProcessWatch::watch(pid_t pid) {
  pid_ = pid;
  // The system call itself: the C library's wrapper is missing from older ones.
  pidfd_ = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
  if (pidfd_ < 0) return;
  // A process handle becomes readable when the process ends.
  exit_source_ = g_unix_fd_add(pidfd_, G_IO_IN, &on_exit, this);
}

gboolean NetworkProcessWatch::on_exit(gint, GIOCondition, gpointer self) {
  auto* watch = static_cast<NetworkProcessWatch*>(self);
  watch->exit_source_ = 0;
  run_guarded("the network process watch", [watch] { watch->ended(); });
  return G_SOURCE_REMOVE;
}

void NetworkProcessWatch::ended() {
  if (exit_source_) g_source_remove(exit_source_);
  exit_source_ = 0;
  if (pidfd_ >= 0) ::close(pidfd_);
  pidfd_ = -1;
  pid_ = 0;
  start_ticking();
  on_ended_();
}

}  // namespace fw::gtk
