#include "os/lock_holder.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <string>

namespace os {

namespace {

// A /proc entry of a process, not of /proc's own files.
bool is_pid_name(const char* name) {
  if (*name == '\0') return false;
  for (const char* c = name; *c != '\0'; ++c) {
    if (std::isdigit(static_cast<unsigned char>(*c)) == 0) return false;
  }
  return true;
}

std::string read_small_file(int dir_fd, const char* name) {
  const int fd = ::openat(dir_fd, name, O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) return {};
  std::string text;
  char buffer[4096];
  for (;;) {
    const ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got <= 0) break;
    text.append(buffer, static_cast<size_t>(got));
    if (text.size() > 65536) break;  // fdinfo is a few lines
  }
  ::close(fd);
  return text;
}

// Whether the process whose /proc folder is open at `process` holds a flock
// on the file (device, inode) through one of its descriptors.
bool holds_flock_on(int process, const struct stat& file) {
  const int fds = ::openat(process, "fd", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fds < 0) return false;
  const int infos = ::openat(process, "fdinfo", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  DIR* listing = ::fdopendir(fds);
  if (listing == nullptr) {
    ::close(fds);
    if (infos >= 0) ::close(infos);
    return false;
  }
  bool holds = false;
  while (!holds && infos >= 0) {
    const dirent* entry = ::readdir(listing);
    if (entry == nullptr) break;
    if (!is_pid_name(entry->d_name)) continue;
    // Only a descriptor with a flock is looked at further: a stat reaches
    // the file, which on a mount that does not answer could hang.
    if (!fdinfo_shows_flock(read_small_file(infos, entry->d_name))) continue;
    struct stat open_file {};
    // The descriptor's link leads to the open file itself, whatever its name.
    if (::fstatat(fds, entry->d_name, &open_file, 0) != 0) continue;
    holds = open_file.st_dev == file.st_dev && open_file.st_ino == file.st_ino;
  }
  ::closedir(listing);
  if (infos >= 0) ::close(infos);
  return holds;
}

}  // namespace

bool fdinfo_shows_flock(std::string_view fdinfo) {
  size_t begin = 0;
  while (begin < fdinfo.size()) {
    size_t end = fdinfo.find('\n', begin);
    if (end == std::string_view::npos) end = fdinfo.size();
    const std::string_view line = fdinfo.substr(begin, end - begin);
    // "lock:\t1: FLOCK  ADVISORY  WRITE 1234 fe:00:5678 0 EOF"
    if (line.starts_with("lock:") && line.find(" FLOCK ") != std::string_view::npos) return true;
    begin = end + 1;
  }
  return false;
}

LockHolder find_lock_holder(int fd) {
  struct stat file {};
  if (::fstat(fd, &file) != 0) return LockHolder::unknown;
  // Where /proc does not show her own descriptor's details, it shows
  // nothing to go by for anyone else's either.
  if (read_small_file(AT_FDCWD, ("/proc/self/fdinfo/" + std::to_string(fd)).c_str()).empty()) {
    return LockHolder::unknown;
  }
  const int proc = ::open("/proc", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (proc < 0) return LockHolder::unknown;
  DIR* listing = ::fdopendir(proc);
  if (listing == nullptr) {
    ::close(proc);
    return LockHolder::unknown;
  }
  const uid_t self = ::geteuid();
  bool hers = false;
  while (!hers) {
    const dirent* entry = ::readdir(listing);
    if (entry == nullptr) break;
    if (!is_pid_name(entry->d_name)) continue;
    const int process = ::openat(proc, entry->d_name, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (process < 0) continue;
    struct stat owner {};
    // Only her own: a caller with the right to look into everyone's would
    // otherwise take another user's hold for hers.
    if (::fstat(process, &owner) == 0 && owner.st_uid == self) {
      hers = holds_flock_on(process, file);
    }
    ::close(process);
  }
  ::closedir(listing);
  return hers ? LockHolder::hers : LockHolder::someone_else;
}

}  // namespace os
