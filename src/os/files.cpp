#include "os/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>

#include "os/error_text.h"

namespace os {

BoundedText read_bounded_file(const std::filesystem::path& path, size_t max_bytes) {
  // Non-blocking so that a FIFO cannot stall the caller; only regular files
  // are read, so a device cannot feed it without end.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return {};
  struct stat info {};
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(fd);
    return {};
  }
  if (static_cast<uint64_t>(info.st_size) > max_bytes) {
    ::close(fd);
    return {.text = std::nullopt, .too_large = true};
  }
  std::string text;
  char buffer[65536];
  for (;;) {
    // Never more than one byte past the bound: the file may have grown since
    // it was measured, and that byte is enough to tell.
    const size_t want = std::max<size_t>(1, std::min(sizeof buffer, max_bytes - text.size()));
    const ssize_t got = ::read(fd, buffer, want);
    if (got < 0) {
      if (errno == EINTR) continue;
      ::close(fd);
      return {};  // also a directory (EISDIR)
    }
    if (got == 0) break;
    if (static_cast<size_t>(got) > max_bytes - text.size()) {
      ::close(fd);
      return {.text = std::nullopt, .too_large = true};
    }
    text.append(buffer, static_cast<size_t>(got));
  }
  ::close(fd);
  return {.text = std::move(text), .too_large = false};
}

std::optional<std::string> read_whole_file(const std::filesystem::path& path, size_t max_bytes) {
  return read_bounded_file(path, max_bytes).text;
}

namespace {

util::Status write_all(int fd, const std::string& text) {
  size_t done = 0;
  while (done < text.size()) {
    const ssize_t put = ::write(fd, text.data() + done, text.size() - done);
    if (put < 0) {
      if (errno == EINTR) continue;
      return util::fail(os_error_text(errno));
    }
    if (put == 0) return util::fail("failed to write whole buffer");
    done += static_cast<size_t>(put);
  }
  return util::ok_status();
}

// The file a path leads to through the symbolic links the user made
// herself, even where the last one leads to a file that does not exist yet.
// A link owned by anyone else is not followed: one planted in her place does
// not choose what she writes. Nor is a chain that ends at something other
// than a regular file (a device, a FIFO, a directory): the name itself is
// then what a save replaces.
std::filesystem::path link_target(const std::filesystem::path& path) {
  std::filesystem::path target = path;
  std::error_code ec;
  struct stat info {};
  int hops = 0;
  for (; hops < 40 && ::lstat(target.c_str(), &info) == 0 && S_ISLNK(info.st_mode); ++hops) {
    if (info.st_uid != ::geteuid()) return path;
    const std::filesystem::path next = std::filesystem::read_symlink(target, ec);
    if (ec) return path;
    target = next.is_absolute() ? next : target.parent_path() / next;
  }
  if (hops == 0) return path;
  if (::lstat(target.c_str(), &info) == 0) return S_ISREG(info.st_mode) ? target : path;
  return errno == ENOENT ? target : path;
}

std::filesystem::path temp_path_for(const std::filesystem::path& path) {
  std::filesystem::path temp = link_target(path);
  temp += ".tmp";
  return temp;
}

// The mode of the regular file at `path`, which the caller may write, or
// nothing when there is none to keep: what stands there that is not a
// regular file (a link that is not hers, a FIFO, a device) is replaced as
// a missing file would be, and never opened, so none can block the save.
util::Result<std::optional<mode_t>> mode_to_keep(const std::filesystem::path& path) {
  using Kept = std::optional<mode_t>;
  struct stat info {};
  if (::lstat(path.c_str(), &info) != 0) {
    if (errno == ENOENT) return Kept();
    return util::fail<Kept>(os_error_text(errno));
  }
  if (S_ISDIR(info.st_mode)) return util::fail<Kept>(os_error_text(EISDIR));
  if (!S_ISREG(info.st_mode)) return Kept();
  // The rename would replace a file that the user may not write, so open it
  // for writing first, as a write in place would, without truncating it:
  // where that is refused the save fails with the system's text and the
  // file stays as it was. Non-blocking and not through a link, should the
  // file have been swapped since it was looked at.
  const int old = ::open(path.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK | O_NOFOLLOW);
  if (old < 0) {
    if (errno == ELOOP || errno == ENXIO) return Kept();
    return util::fail<Kept>(os_error_text(errno));
  }
  Kept kept;
  if (::fstat(old, &info) == 0 && S_ISREG(info.st_mode)) kept = info.st_mode & 07777;
  ::close(old);
  return kept;
}

}  // namespace

void remove_replace_leftover(const std::filesystem::path& path) {
  ::unlink(temp_path_for(path).c_str());
}

util::Status replace_file(const std::filesystem::path& link, const std::string& text) {
  const std::filesystem::path path = link_target(link);
  const std::filesystem::path temp = temp_path_for(link);
  auto kept_mode = mode_to_keep(path);
  if (!kept_mode) return util::fail(kept_mode.error());
  // The temporary file is made afresh, so that nothing found at its name (a
  // leftover, a link, a FIFO) is opened or written through; unlink removes a
  // link itself. What cannot be removed (a directory) fails the save, as
  // does anything put there again before the creation. Private unless the
  // old file's mode says otherwise, and never wider than that mode, not even
  // before the change below.
  if (::unlink(temp.c_str()) != 0 && errno != ENOENT) return util::fail(os_error_text(errno));
  const mode_t created = *kept_mode ? (**kept_mode & 0777) : 0600;
  const int fd = ::open(temp.c_str(),
                        O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC, created);
  if (fd < 0) return util::fail(os_error_text(errno));
  util::Status written = util::ok_status();
  // The mask does not apply here: the old mode exactly.
  if (*kept_mode && ::fchmod(fd, **kept_mode) != 0) written = util::fail(os_error_text(errno));
  if (written) written = write_all(fd, text);
  if (written && ::fsync(fd) != 0) written = util::fail(os_error_text(errno));
  if (::close(fd) != 0 && written) written = util::fail(os_error_text(errno));
  // A rename replaces the name itself: a link found there is replaced, not
  // followed.
  if (written && ::rename(temp.c_str(), path.c_str()) != 0) {
    written = util::fail(os_error_text(errno));
  }
  if (!written) ::unlink(temp.c_str());
  return written;
}

}  // namespace os
