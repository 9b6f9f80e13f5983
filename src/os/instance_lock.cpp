#include "os/instance_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>

#include "os/error_text.h"

namespace os {

fw::Result<int> take_instance_lock(const std::filesystem::path& path) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) return fw::fail<int>(os_error_text(errno));
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    const int error_number = errno;
    ::close(fd);
    return fw::fail<int>(os_error_text(error_number));
  }
  return fd;
}

}  // namespace os
