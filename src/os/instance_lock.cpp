#include "os/instance_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>

#include "os/error_text.h"

namespace os {

util::Result<std::optional<int>> take_instance_lock(const std::filesystem::path& path) {
  using Taken = std::optional<int>;
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) return util::fail<Taken>(os_error_text(errno));
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    const int error_number = errno;
    ::close(fd);
    if (error_number == EWOULDBLOCK) return Taken();
    return util::fail<Taken>(os_error_text(error_number));
  }
  return Taken(fd);
}

}  // namespace os
