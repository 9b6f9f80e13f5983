#include "os/directories.h"

#include <fcntl.h>
#include <glib/gstdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "os/error_text.h"

namespace os {

namespace {

// The owner's bits alone, on what the caller owns and the group or others
// may write.
void narrow_open_fd(int fd) {
  struct stat info {};
  if (::fstat(fd, &info) != 0 || info.st_uid != ::geteuid()) return;
  if (!S_ISDIR(info.st_mode) && !S_ISREG(info.st_mode)) return;
  if ((info.st_mode & (S_IWGRP | S_IWOTH)) == 0) return;
  ::fchmod(fd, info.st_mode & S_IRWXU);
}

}  // namespace

util::Status create_private_directories(const std::filesystem::path& path) {
  // Only what is missing is made, and made with this mode; what exists keeps
  // the mode its owner gave it.
  if (g_mkdir_with_parents(path.c_str(), 0700) != 0) return util::fail(os_error_text(errno));
  return util::ok_status();
}

void narrow_open_entries(const std::filesystem::path& dir,
                         std::initializer_list<const char*> entries) {
  const int dir_fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (dir_fd < 0) return;
  // The folder first, so that no one else can put anything in it while its
  // entries are looked at.
  narrow_open_fd(dir_fd);
  for (const char* name : entries) {
    struct stat info {};
    if (::fstatat(dir_fd, name, &info, AT_SYMLINK_NOFOLLOW) != 0) continue;
    // Only a folder or a regular file is opened: opening a device or a FIFO
    // can act or block.
    int flags = O_RDONLY | O_NOFOLLOW | O_NOCTTY | O_NONBLOCK | O_CLOEXEC;
    if (S_ISDIR(info.st_mode)) {
      flags |= O_DIRECTORY;
    } else if (!S_ISREG(info.st_mode)) {
      continue;
    }
    const int fd = ::openat(dir_fd, name, flags);
    if (fd < 0) continue;
    narrow_open_fd(fd);
    ::close(fd);
  }
  ::close(dir_fd);
}

}  // namespace os
