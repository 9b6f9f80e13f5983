/*
 * Tests app::setup_with against a fake app. It must fail without a data directory, and it must
 * create the directory with a plugins folder and take an exclusive lock on pet.lock. It publishes
 * the directory and the lock through the shared cells, removes a leftover temporary save and lays
 * out the pet window from the stored settings. An instance that finds the lock already held exits
 * silently with status 0, and a lock that cannot be opened fails with the system's text.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include "app/settings_store.h"
#include "app/setup.h"
#include "test_support.h"

namespace {

using testing_support::TempDir;

TEST(Setup, NoDataDirectoryFails) {
  fake::App app;
  app::Cells cells;
  auto status = app::setup_with(app, cells);
  ASSERT_FALSE(status);
  EXPECT_EQ(status.error(), "unknown path");
  // Setup publishes nothing when it fails.
  EXPECT_EQ(cells.rendezvous_dir.get(), nullptr);
}

TEST(Setup, CreatesLocksPublishesAndLaysOutFromTheFile) {
  TempDir home;
  const auto dir = home / "deep/com.vrek.mochito";
  std::filesystem::create_directories(dir);
  // Old content in the lock file must survive, because taking the lock does not rewrite it.
  testing_support::write_file(dir / "pet.lock", "left behind");
  records::Settings stored;
  stored.pet_scale = 0.5;
  ASSERT_TRUE(app::save_settings_file(dir / "settings.json", stored));
  // This is a leftover from an interrupted save, which setup removes.
  testing_support::write_file(dir / "settings.json.tmp", "a save cut short");

  fake::App app;
  app.data_dir = dir;
  app::Cells cells;
  auto pet = app.add_window("pet");
  ASSERT_TRUE(app::setup_with(app, cells));
  EXPECT_TRUE(std::filesystem::is_directory(dir / "plugins"));
  ASSERT_NE(cells.rendezvous_dir.get(), nullptr);
  EXPECT_EQ(*cells.rendezvous_dir.get(), dir);
  ASSERT_NE(cells.lock_file.get(), nullptr);
  EXPECT_EQ(testing_support::read_file(dir / "pet.lock"), "left behind");
  EXPECT_FALSE(std::filesystem::exists(dir / "settings.json.tmp"));
  // unit 108 × 0.5 = 54 tall, bubble room at the default scale.
  EXPECT_EQ(pet->size, (fw::PhysicalSize{216, 234}));
  // Layout reports itself once, with a single layout-changed event.
  EXPECT_EQ(app.event_names(), std::vector<std::string>{"layout-changed"});
  // The first layout already names the directory, for the settings page's hint.
  ASSERT_TRUE(cells.init_info.get());
  EXPECT_EQ(cells.init_info.get()->rendezvous_dir, dir.string());
  // Layout sizes the window but does not show it.
  EXPECT_FALSE(pet->visible);

  // The lock is held: another open description cannot take it.
  const int other = ::open((dir / "pet.lock").c_str(), O_WRONLY);
  // flock locks belong to the open file description, so a fresh open in the same process still
  // conflicts. LOCK_NB makes the refusal immediate instead of blocking.
  EXPECT_NE(::flock(other, LOCK_EX | LOCK_NB), 0);
  ::close(other);
}

TEST(Setup, MissingDirectoryIsCreatedAndNoPetWindowMeansNoLayout) {
  TempDir home;
  fake::App app;
  app.data_dir = home / "a/b/com.vrek.mochito";
  app::Cells cells;
  ASSERT_TRUE(app::setup_with(app, cells));
  EXPECT_TRUE(std::filesystem::is_directory(*app.data_dir / "plugins"));
  // With no pet window there is no init info and no event, yet the directory tree is still made.
  EXPECT_FALSE(cells.init_info.get());
  EXPECT_TRUE(app.events.empty());
}

TEST(SetupDeathTest, SecondInstanceExitsSilentlyWithZero) {
  TempDir home;
  // The test takes the lock first, so setup_with in the child finds it held.
  const int held = ::open((home / "pet.lock").c_str(), O_WRONLY | O_CREAT, 0644);
  ASSERT_EQ(::flock(held, LOCK_EX | LOCK_NB), 0);
  // The child must end inside setup_with with code 0 and empty stderr; reaching the _Exit(7) would
  // break that expectation.
  EXPECT_EXIT(
      {
        fake::App app;
        app.data_dir = home.path();
        app.add_window("pet");
        app::Cells cells;
        (void)app::setup_with(app, cells);
        std::_Exit(7);  // not reached
      },
      ::testing::ExitedWithCode(0), "^$");
  ::close(held);
}

// A lock that cannot be had at all is a failure of the start, not another
// instance: it is reported, and the framework ends the start with 101.
TEST(Setup, ALockThatCannotBeHadFailsWithTheSystemsText) {
  TempDir home;
  testing_support::write_file(home / "file", "");
  // One path lies under a regular file and cannot become a directory. The other has a directory
  // where pet.lock should be, so opening it fails.
  const std::vector<std::pair<std::filesystem::path, std::string>> cases = {
      {home / "file/com.vrek.mochito", "Not a directory (os error 20)"},
      {home / "pet.lock-is-a-directory", "Is a directory (os error 21)"},
  };
  std::filesystem::create_directories(home / "pet.lock-is-a-directory" / "pet.lock");
  for (const auto& [dir, reason] : cases) {
    fake::App app;
    app.data_dir = dir;
    app::Cells cells;
    const util::Status status = app::setup_with(app, cells);
    ASSERT_FALSE(status.ok()) << dir;
    EXPECT_EQ(status.error(), "cannot lock " + (dir / "pet.lock").string() + ": " + reason);
    // A failed lock leaves the lock cell empty.
    EXPECT_EQ(cells.lock_file.get(), nullptr);
  }
}

}  // namespace
