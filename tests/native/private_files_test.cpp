// Her files on a real file system: what she creates is hers alone whatever
// the umask, and whatever someone else put where she writes (a link, a
// FIFO, a device, a socket) neither blocks her nor turns her writes to
// another file. Each call that could block runs in a child process bound by
// an alarm, so that a regression fails instead of hanging the run.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "app/settings_store.h"
#include "app/setup.h"
#include "os/instance_lock.h"
#include "support/file_system.h"
#include "test_support.h"

namespace {

using testing_support::mode_of;
using testing_support::read_file;
using testing_support::ScopedUmask;
using testing_support::TempDir;
using testing_support::text_of_child;
using testing_support::write_file;

bool is_plain_file(const std::filesystem::path& path) {
  struct stat info {};
  return ::lstat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// Runs `body` in a child process and returns its text, or "blocked" when it
// has not ended after a minute, far more than any of these calls needs.
std::string in_bounded_child(const std::function<std::string()>& body) {
  return text_of_child(
      [] {
        ::alarm(60);
        return true;
      },
      body);
}

// What a neighbour may leave at a path. `victim` is a file of hers that a
// link leads to.
enum class Plant { fifo, link_to_victim, link_to_device, dangling_link, socket, directory };

const char* name_of(Plant plant) {
  switch (plant) {
    case Plant::fifo:
      return "a FIFO";
    case Plant::link_to_victim:
      return "a link to another file";
    case Plant::link_to_device:
      return "a link to /dev/null";
    case Plant::dangling_link:
      return "a link to nothing";
    case Plant::socket:
      return "a socket";
    case Plant::directory:
      return "a directory";
  }
  return "?";
}

void plant(Plant what, const std::filesystem::path& path, const std::filesystem::path& victim) {
  switch (what) {
    case Plant::fifo:
      ASSERT_EQ(::mkfifo(path.c_str(), 0666), 0);
      break;
    case Plant::link_to_victim:
      std::filesystem::create_symlink(victim, path);
      break;
    case Plant::link_to_device:
      std::filesystem::create_symlink("/dev/null", path);
      break;
    case Plant::dangling_link:
      std::filesystem::create_symlink(victim.parent_path() / "nowhere", path);
      break;
    case Plant::socket: {
      const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
      sockaddr_un address{};
      address.sun_family = AF_UNIX;
      ASSERT_LT(path.string().size(), sizeof address.sun_path);
      std::strcpy(address.sun_path, path.c_str());
      ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
      ::close(fd);
      break;
    }
    case Plant::directory:
      std::filesystem::create_directory(path);
      break;
  }
}

TEST(PrivateFiles, WhatSheCreatesIsHersAloneWhateverTheUmask) {
  TempDir home;
  ASSERT_EQ(::chmod(home.path().c_str(), 0755), 0);
  fake::App app;
  app.data_dir = home / ".local/share/com.vrek.mochito";
  app::Cells cells;
  {
    const ScopedUmask open_to_all(0);
    ASSERT_TRUE(app::setup_with(app, cells));
    ASSERT_TRUE(app::save_settings_file(*app.data_dir / "settings.json", records::Settings{}));
  }
  for (const char* folder : {".local", ".local/share", ".local/share/com.vrek.mochito",
                             ".local/share/com.vrek.mochito/plugins"}) {
    EXPECT_EQ(mode_of(home / folder), 0700u) << folder;
  }
  for (const char* file :
       {".local/share/com.vrek.mochito/pet.lock", ".local/share/com.vrek.mochito/settings.json"}) {
    EXPECT_EQ(mode_of(home / file), 0600u) << file;
  }
  EXPECT_EQ(mode_of(home.path()), 0755u) << "what was there already keeps its mode";
  ::close(*cells.lock_file.get());
}

// Folders and files the user made keep the modes she gave them, and a link
// she made to the folder itself leads there as before.
TEST(PrivateFiles, WhatTheUserMadeIsLeftAsItIs) {
  TempDir home;
  const auto real = home / "elsewhere";
  std::filesystem::create_directories(real / "plugins");
  write_file(real / "pet.lock", "");
  write_file(real / "settings.json", "{}");
  ASSERT_EQ(::chmod(real.c_str(), 0755), 0);
  ASSERT_EQ(::chmod((real / "plugins").c_str(), 0775), 0);
  ASSERT_EQ(::chmod((real / "pet.lock").c_str(), 0644), 0);
  ASSERT_EQ(::chmod((real / "settings.json").c_str(), 0640), 0);
  const auto link = home / "com.vrek.mochito";
  std::filesystem::create_directory_symlink(real, link);

  fake::App app;
  app.data_dir = link;
  app::Cells cells;
  ASSERT_TRUE(app::setup_with(app, cells));
  records::Settings settings;
  settings.bubble_ms = 7000;
  ASSERT_TRUE(app::save_settings_file(link / "settings.json", settings));
  EXPECT_TRUE(std::filesystem::is_symlink(link));
  EXPECT_EQ(app::load_settings_file(real / "settings.json").bubble_ms, 7000u);
  EXPECT_EQ(mode_of(real), 0755u);
  EXPECT_EQ(mode_of(real / "plugins"), 0775u);
  // Her lock is never the user's: one an earlier version left open to
  // others is made private, since whoever opens it can keep her from starting.
  EXPECT_EQ(mode_of(real / "pet.lock"), 0600u);
  EXPECT_EQ(mode_of(real / "settings.json"), 0640u);
  // The lock she holds is the one in the folder the link leads to.
  const int other = ::open((real / "pet.lock").c_str(), O_WRONLY);
  EXPECT_NE(::flock(other, LOCK_EX | LOCK_NB), 0);
  ::close(other);
  ::close(*cells.lock_file.get());
}

// A lock is taken only on a regular file at the path itself: anything else
// fails at once, and what a link leads to is neither locked nor made.
TEST(PrivateFiles, ALockPathThatIsNoRegularFileFailsAtOnce) {
  const std::vector<std::pair<Plant, std::string>> cases = {
      {Plant::fifo, "it is not a regular file"},
      {Plant::link_to_victim, "it is not a regular file"},
      {Plant::link_to_device, "it is not a regular file"},
      {Plant::dangling_link, "it is not a regular file"},
      {Plant::socket, "it is not a regular file"},
      {Plant::directory, "Is a directory (os error 21)"},
  };
  for (const auto& [what, reason] : cases) {
    TempDir dir;
    const auto victim = dir / "hers.txt";
    write_file(victim, "hers");
    const auto lock = dir / "pet.lock";
    plant(what, lock, victim);
    const std::string got = in_bounded_child([&] {
      auto taken = os::take_instance_lock(lock);
      if (!taken) return taken.error();
      return std::string(*taken ? "locked" : "held elsewhere");
    });
    EXPECT_EQ(got, reason) << name_of(what);
    EXPECT_EQ(read_file(victim), "hers") << name_of(what);
    EXPECT_FALSE(std::filesystem::exists(dir / "nowhere")) << name_of(what);
  }
}

// The start reports such a lock with its path; the framework then ends the
// start with its failure code.
TEST(PrivateFiles, AFifoAtTheLockFailsTheStartWithItsPath) {
  TempDir dir;
  const auto lock = dir / "pet.lock";
  ASSERT_EQ(::mkfifo(lock.c_str(), 0666), 0);
  const std::string got = in_bounded_child([&] {
    fake::App app;
    app.data_dir = dir.path();
    app::Cells cells;
    const util::Status status = app::setup_with(app, cells);
    return status ? std::string("started") : status.error();
  });
  EXPECT_EQ(got, "cannot lock " + lock.string() + ": it is not a regular file");
}

// Whatever stands at the temporary file's name is removed, never opened:
// the save goes through, into a fresh private file, and nothing a link led
// to is written or made.
TEST(PrivateFiles, NothingAtTheTemporaryNameIsOpenedOrWrittenThrough) {
  for (const Plant what : {Plant::fifo, Plant::link_to_victim, Plant::link_to_device,
                           Plant::dangling_link, Plant::socket}) {
    TempDir dir;
    const auto victim = dir / "hers.txt";
    write_file(victim, "hers");
    const auto file = dir / "settings.json";
    plant(what, dir / "settings.json.tmp", victim);
    const std::string got = in_bounded_child([&] {
      records::Settings settings;
      settings.bubble_ms = 6000;
      const util::Status saved = app::save_settings_file(file, settings);
      return saved ? std::string("saved") : saved.error();
    });
    EXPECT_EQ(got, "saved") << name_of(what);
    EXPECT_TRUE(is_plain_file(file)) << name_of(what);
    EXPECT_EQ(app::load_settings_file(file).bubble_ms, 6000u) << name_of(what);
    EXPECT_EQ(mode_of(file), 0600u) << name_of(what);
    EXPECT_EQ(read_file(victim), "hers") << name_of(what);
    EXPECT_FALSE(std::filesystem::exists(dir / "nowhere")) << name_of(what);
    EXPECT_FALSE(std::filesystem::exists(dir / "settings.json.tmp")) << name_of(what);
  }
}

// A leftover of an interrupted save, with a wide mode of its own, gives the
// new file neither its contents nor its mode.
TEST(PrivateFiles, ALeftoverTemporaryFileIsReplacedFresh) {
  TempDir dir;
  const auto file = dir / "settings.json";
  write_file(dir / "settings.json.tmp", "a save cut short, and more text than a record has");
  ASSERT_EQ(::chmod((dir / "settings.json.tmp").c_str(), 0666), 0);
  records::Settings settings;
  settings.bubble_ms = 6000;
  ASSERT_TRUE(app::save_settings_file(file, settings));
  EXPECT_EQ(app::load_settings_file(file).bubble_ms, 6000u);
  EXPECT_EQ(mode_of(file), 0600u);
}

// At the settings file's own name, a FIFO or a link of hers that leads to no
// regular file is replaced by her file and never opened.
TEST(PrivateFiles, AtTheSettingsNameWhatIsNoFileOfHersIsReplacedNotOpened) {
  TempDir dir;
  const auto fifo_elsewhere = dir / "a-fifo";
  ASSERT_EQ(::mkfifo(fifo_elsewhere.c_str(), 0666), 0);
  const std::vector<std::pair<std::string, std::function<void(const std::filesystem::path&)>>>
      cases = {
          {"a FIFO", [](const auto& file) { ASSERT_EQ(::mkfifo(file.c_str(), 0666), 0); }},
          {"her link to a FIFO",
           [&](const auto& file) { std::filesystem::create_symlink(fifo_elsewhere, file); }},
      };
  for (const auto& [name, make] : cases) {
    const auto file = dir / "settings.json";
    std::filesystem::remove(file);
    make(file);
    const std::string got = in_bounded_child([&] {
      const util::Status saved = app::save_settings_file(file, records::Settings{});
      return saved ? std::string("saved") : saved.error();
    });
    EXPECT_EQ(got, "saved") << name;
    EXPECT_TRUE(is_plain_file(file)) << name;
    EXPECT_EQ(mode_of(file), 0600u) << name;
    struct stat info {};
    EXPECT_EQ(::lstat(fifo_elsewhere.c_str(), &info), 0);
    EXPECT_TRUE(S_ISFIFO(info.st_mode)) << name;
  }
}

}  // namespace
