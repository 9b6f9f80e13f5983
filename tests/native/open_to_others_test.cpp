// What other users on the same machine can no longer do to her: change what
// an earlier version left open to them, keep her from starting unseen by
// holding her lock, or change what her processes make under a wide umask.
#include <fcntl.h>
#include <grp.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "os/directories.h"
#include "os/instance_lock.h"
#include "os/lock_holder.h"
#include "os/open_url.h"
#include "os/process_umask.h"
#include "support/file_system.h"
#include "test_support.h"

namespace {

using testing_support::mode_of;
using testing_support::read_file;
using testing_support::TempDir;
using testing_support::text_of_child;
using testing_support::write_file;

constexpr uid_t kNobody = 65534;

void make(const std::filesystem::path& path, mode_t mode, bool folder) {
  if (folder) {
    std::filesystem::create_directory(path);
  } else {
    write_file(path, "x");
  }
  ASSERT_EQ(::chmod(path.c_str(), mode), 0) << path;
}

// Only what the group or others may write is narrowed, to the owner's bits;
// what is not named, not hers, or reached through a link keeps its mode.
TEST(OpenToOthers, WhatOthersMayWriteInHerFolderBecomesHersAlone) {
  TempDir home;
  const auto dir = home / "rendezvous";
  make(dir, 0777, true);
  make(dir / "plugins", 0775, true);
  make(dir / "settings.json", 0666, false);
  make(dir / "lines.json", 0644, false);
  make(dir / "unnamed.json", 0666, false);
  make(home / "elsewhere.json", 0666, false);
  std::filesystem::create_symlink(home / "elsewhere.json", dir / "linked.json");
  ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0666), 0);
  ASSERT_EQ(::chmod((dir / "fifo").c_str(), 0666), 0);
  const bool root = ::geteuid() == 0;
  if (root) {
    make(dir / "neighbours.json", 0666, false);
    ASSERT_EQ(::chown((dir / "neighbours.json").c_str(), kNobody, kNobody), 0);
  }

  // Bound by an alarm: a FIFO that were opened would block.
  EXPECT_EQ(text_of_child(
                [] {
                  ::alarm(60);
                  return true;
                },
                [&] {
                  os::narrow_open_entries(dir, {"plugins", "settings.json", "lines.json",
                                                "linked.json", "fifo", "neighbours.json"});
                  return std::string("done");
                }),
            "done");
  const std::vector<std::pair<std::string, mode_t>> wanted = {
      {"rendezvous", 0700},
      {"rendezvous/plugins", 0700},
      {"rendezvous/settings.json", 0600},
      {"rendezvous/lines.json", 0644},
      {"rendezvous/unnamed.json", 0666},
      {"elsewhere.json", 0666},
      {"rendezvous/fifo", 0666},
  };
  for (const auto& [name, mode] : wanted) EXPECT_EQ(mode_of(home / name), mode) << name;
  if (root) {
    EXPECT_EQ(mode_of(dir / "neighbours.json"), 0666u) << "another user's file";
  }

  // A folder that is a link is the user's own arrangement: it and what it
  // holds stay as they are.
  std::filesystem::create_directory_symlink(dir, home / "linked-dir");
  ASSERT_EQ(::chmod(dir.c_str(), 0777), 0);
  os::narrow_open_entries(home / "linked-dir", {"unnamed.json"});
  EXPECT_EQ(mode_of(dir), 0777u);
  EXPECT_EQ(mode_of(dir / "unnamed.json"), 0666u);
}

TEST(OpenToOthers, FdinfoTellsAFlockFromOtherLocks) {
  const std::vector<std::pair<std::string, bool>> cases = {
      {"pos:\t0\nflags:\t0100001\nmnt_id:\t27\nino:\t5\n"
       "lock:\t1: FLOCK  ADVISORY  WRITE 23799 fe:00:5 0 EOF\n",
       true},
      {"pos:\t0\nflags:\t0100001\nlock:\t1: POSIX  ADVISORY  WRITE 23799 fe:00:5 0 EOF\n", false},
      {"pos:\t0\nflags:\t0100001\nmnt_id:\t27\nino:\t5\n", false},
      {"", false},
  };
  for (const auto& [fdinfo, flock] : cases)
    EXPECT_EQ(os::fdinfo_shows_flock(fdinfo), flock) << fdinfo;
}

// Her own running instance is a second start's silent end; a hold of
// another user's, taken while the file was open to all, ends it with a
// reason.
TEST(OpenToOthers, ALockHeldByAnotherUserIsRefusedWithAReason) {
  TempDir home;
  const auto lock = home / "pet.lock";
  make(home.path(), 0777, true);
  make(lock, 0666, false);
  const int held = ::open(lock.c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_EQ(::flock(held, LOCK_EX | LOCK_NB), 0);
  struct Case {
    const char* who;
    bool drop_to_nobody;
    std::string wanted;
  };
  std::vector<Case> cases = {{"her own instance", false, "held by her"}};
  if (::geteuid() == 0) {
    cases.push_back({"another user", true, "it is held by another user"});
  }
  for (const Case& c : cases) {
    // As an earlier version left it; her own start makes it hers alone.
    ASSERT_EQ(::chmod(lock.c_str(), 0666), 0);
    const std::string got = text_of_child(
        [&] {
          ::alarm(60);
          ::close(held);  // the holder is the other process, not this copy
          if (!c.drop_to_nobody) return true;
          return ::setgroups(0, nullptr) == 0 && ::setgid(kNobody) == 0 && ::setuid(kNobody) == 0;
        },
        [&] {
          auto taken = os::take_instance_lock(lock);
          if (!taken) return taken.error();
          return std::string(*taken ? "locked" : "held by her");
        });
    EXPECT_EQ(got, c.wanted) << c.who;
  }
  ::close(held);
  // Once the hold ends, the lock is hers.
  const std::string after =
      text_of_child([] { return true; },
                    [&] {
                      auto taken = os::take_instance_lock(lock);
                      return std::string(taken && *taken ? "locked" : "not locked");
                    });
  EXPECT_EQ(after, "locked");
}

// Each mask in a process of its own: the mask she starts with is kept once.
TEST(OpenToOthers, HerMaskHidesAtLeastTheGroupsAndOthersWriteBits) {
  const std::vector<std::pair<mode_t, mode_t>> cases = {
      {0000, 0022}, {0002, 0022}, {0027, 0027}, {0077, 0077}};
  for (const auto& [user, narrowed] : cases) {
    const std::string got =
        text_of_child([] { return true; },
                      [user = user] {
                        ::umask(user);
                        os::narrow_umask_for_process();
                        const mode_t now = ::umask(0);
                        const auto kept = os::user_umask();
                        return std::to_string(now) + " " + (kept ? std::to_string(*kept) : "none");
                      });
    EXPECT_EQ(got, std::to_string(narrowed) + " " + std::to_string(user)) << std::oct << user;
  }
}

// The browser she opens a link in is the user's program: it gets her mask
// back, while hers stays narrow. In a fresh process of its own, so that GIO
// reads this test's handler.
TEST(OpenToOthersDeathTest, TheBrowserSheOpensGetsTheUsersMask) {
  const std::string style = GTEST_FLAG_GET(death_test_style);
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  TempDir home;
  const auto reported = home / "umask";
  const auto browser = home / "browser";
  write_file(browser, "#!/bin/sh\numask > '" + reported.string() + ".tmp' && mv '" +
                          reported.string() + ".tmp' '" + reported.string() + "'\n");
  ASSERT_EQ(::chmod(browser.c_str(), 0755), 0);
  std::filesystem::create_directories(home / "data/applications");
  std::filesystem::create_directories(home / "config");
  write_file(home / "data/applications/fake-browser.desktop",
             "[Desktop Entry]\nType=Application\nName=Fake browser\nExec=" + browser.string() +
                 " %u\nMimeType=x-scheme-handler/http;x-scheme-handler/https;\n");
  write_file(home / "config/mimeapps.list",
             "[Default Applications]\nx-scheme-handler/https=fake-browser.desktop\n");
  EXPECT_EXIT(
      {
        ::setenv("HOME", home.path().c_str(), 1);
        ::setenv("XDG_CONFIG_HOME", (home / "config").c_str(), 1);
        ::setenv("XDG_CONFIG_DIRS", (home / "config").c_str(), 1);
        ::setenv("XDG_DATA_HOME", (home / "data").c_str(), 1);
        ::setenv("XDG_DATA_DIRS", (home / "data").c_str(), 1);
        ::umask(0);
        os::narrow_umask_for_process();
        if (!os::open_in_default_browser("https://example.invalid/")) std::_Exit(2);
        for (int i = 0; i < 600 && !std::filesystem::exists(reported); ++i) {
          std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        const mode_t own = ::umask(0);
        const bool right = read_file(reported) == "0000\n" && own == 0022;
        std::error_code ignored;
        std::filesystem::remove_all(home.path(), ignored);  // this process's own copy
        std::_Exit(right ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
  GTEST_FLAG_SET(death_test_style, style);
}

}  // namespace
