#include "os/instance_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "os/error_text.h"
#include "os/lock_holder.h"

namespace os {

namespace {

constexpr const char* kNotRegular = "it is not a regular file";
constexpr const char* kHeldByAnotherUser = "it is held by another user";

}  // namespace

util::Result<std::optional<int>> take_instance_lock(const std::filesystem::path& path) {
  using Taken = std::optional<int>;
  // Private, so that no other user can take the lock from her; never
  // through a link, and non-blocking so that a FIFO cannot hold the start.
  const int fd = ::open(path.c_str(),
                        O_WRONLY | O_CREAT | O_CLOEXEC | O_NOCTTY | O_NOFOLLOW | O_NONBLOCK, 0600);
  if (fd < 0) {
    // A link (ELOOP), or a FIFO no one reads or a socket (ENXIO).
    if (errno == ELOOP || errno == ENXIO) return util::fail<Taken>(kNotRegular);
    return util::fail<Taken>(os_error_text(errno));
  }
  struct stat info {};
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(fd);
    return util::fail<Taken>(kNotRegular);
  }
  // One an earlier version made open to others is made private too: whoever
  // can open it can hold the lock and keep her from starting.
  if ((info.st_mode & 077) != 0 && info.st_uid == ::geteuid()) ::fchmod(fd, 0600);
  if (::flock(fd, LOCK_EX | LOCK_NB) == 0) return Taken(fd);
  const int error_number = errno;
  if (error_number != EWOULDBLOCK) {
    ::close(fd);
    return util::fail<Taken>(os_error_text(error_number));
  }
  // Her own running instance is the one case in which she steps aside
  // unseen. A hold no process of hers has is someone else's, who could
  // open the file while it was open to others: that start is refused with
  // a reason, unless the hold has ended meanwhile.
  const LockHolder holder = find_lock_holder(fd);
  if (holder == LockHolder::someone_else) {
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) return Taken(fd);
    ::close(fd);
    return util::fail<Taken>(kHeldByAnotherUser);
  }
  ::close(fd);
  return Taken();
}

}  // namespace os
