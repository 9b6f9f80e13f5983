// The settings file on a real file system: its size bound, the mode a save
// keeps, and files the user may not write or read.
#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <functional>

#include "app/settings_store.h"
#include "codecs/records.h"
#include "codecs/write.h"
#include "os/files.h"
#include "support/file_system.h"
#include "test_support.h"

namespace {

using testing_support::mode_of;
using testing_support::read_file;
using testing_support::ScopedUmask;
using testing_support::TempDir;
using testing_support::text_of_child;
using testing_support::write_file;

constexpr uid_t kNobody = 65534;

// Runs `body` as an ordinary user, so that file permissions apply even when
// the tests run as root: then in a child process that has dropped to
// nobody. Its text comes back whole.
std::string as_ordinary_user(const std::function<std::string()>& body) {
  if (::geteuid() != 0) return body();
  return text_of_child(
      [] {
        return ::setgroups(0, nullptr) == 0 && ::setgid(kNobody) == 0 && ::setuid(kNobody) == 0;
      },
      body);
}

// A directory the ordinary user owns, so that only the file's own mode can
// refuse her.
struct OwnDir : TempDir {
  OwnDir() {
    if (::geteuid() == 0) {
      EXPECT_EQ(::chown(path().c_str(), kNobody, kNobody), 0);
    }
  }
};

records::Settings with_bubble_ms(uint32_t ms) {
  records::Settings s;
  s.bubble_ms = ms;
  return s;
}

std::string saved_as_ordinary_user(const std::filesystem::path& file, uint32_t ms) {
  return as_ordinary_user([&] {
    util::Status saved = app::save_settings_file(file, with_bubble_ms(ms));
    return saved ? std::string("saved") : saved.error();
  });
}

TEST(SettingsFileSize, ReadUpTo64KiBAndIgnoredBeyond) {
  TempDir dir;
  const auto file = dir / "settings.json";
  const std::string record = "{\"bubble_ms\": 8000}";
  const size_t bound = app::kMaxSettingsFileBytes;

  write_file(file, record + std::string(bound - record.size(), ' '));
  EXPECT_EQ(app::read_settings_file(file).settings.bubble_ms, 8000u) << "exactly 64 KiB is read";
  EXPECT_FALSE(app::read_settings_file(file).too_large);

  write_file(file, record + std::string(bound - record.size() + 1, ' '));
  EXPECT_EQ(app::read_settings_file(file).settings, records::Settings{}) << "one byte more is not";
  EXPECT_TRUE(app::read_settings_file(file).too_large);

  // A sparse gigabyte is refused from its size, unread.
  std::filesystem::resize_file(file, 1ull << 30);
  EXPECT_EQ(app::load_settings_file(file), records::Settings{});
  EXPECT_TRUE(app::read_settings_file(file).too_large);

  write_file(file, "{\"bubble_ms\":");
  EXPECT_FALSE(app::read_settings_file(file).too_large) << "what does not parse is no size case";
}

// The start names a file ignored for its size in one line; the reads of the
// commands after it stay silent, and so does a file that does not parse.
TEST(SettingsFileSize, TheStartSaysOnceThatTheFileIsIgnored) {
  TempDir dir;
  app::Cells cells;
  cells.rendezvous_dir.set(dir.path());
  const auto file = dir / "settings.json";
  write_file(file, "{\"bubble_ms\": 8000}");
  std::filesystem::resize_file(file, 100 * 1024);
  testing::internal::CaptureStderr();
  EXPECT_EQ(app::load_settings_at_start(cells), records::Settings{});
  EXPECT_EQ(app::load_settings(cells), records::Settings{});
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            file.string() + " ignored: it is larger than 64 KiB; the default settings are used\n");

  write_file(file, "{\"bubble_ms\":");
  testing::internal::CaptureStderr();
  EXPECT_EQ(app::load_settings_at_start(cells), records::Settings{});
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

// Files whose size says nothing of their contents (as in /proc) are read no
// more than one byte past the bound.
TEST(SettingsFileSize, ContentsBeyondTheMeasuredSizeAreBoundToo) {
  const std::filesystem::path maps = "/proc/self/maps";
  ASSERT_EQ(std::filesystem::file_size(maps), 0u);
  const os::BoundedText small = os::read_bounded_file(maps, 16);
  EXPECT_TRUE(small.too_large);
  EXPECT_FALSE(small.text);
  const os::BoundedText whole = os::read_bounded_file(maps, 1 << 20);
  EXPECT_FALSE(whole.too_large);
  ASSERT_TRUE(whole.text);
  EXPECT_GT(whole.text->size(), 16u);
}

TEST(SettingsFileMode, SavesKeepTheModeOfTheFileTheyReplace) {
  TempDir dir;
  const auto file = dir / "settings.json";
  // A new file is hers alone, whatever the umask.
  for (const mode_t umask : {0u, 022u, 077u}) {
    const ScopedUmask under(umask);
    std::filesystem::remove(file);
    ASSERT_TRUE(app::save_settings_file(file, with_bubble_ms(1)));
    EXPECT_EQ(mode_of(file), 0600u) << "a new file under umask " << std::oct << umask;
  }
  const ScopedUmask under(022);
  for (const mode_t mode : {0600u, 0640u, 0660u, 0664u, 0666u, 0700u}) {
    ASSERT_EQ(::chmod(file.c_str(), mode), 0);
    ASSERT_TRUE(app::save_settings_file(file, with_bubble_ms(mode)));
    EXPECT_EQ(mode_of(file), mode) << std::oct << mode;
    EXPECT_EQ(app::load_settings_file(file).bubble_ms, mode);
  }
}

TEST(SettingsFileMode, FileTheUserCannotWriteIsLeftAsItWas) {
  OwnDir dir;
  const auto file = dir / "settings.json";
  for (const mode_t mode : {0444u, 0400u, 0u}) {
    ASSERT_TRUE(app::save_settings_file(file, with_bubble_ms(9000)));
    const std::string before = read_file(file);
    ASSERT_EQ(::chmod(file.c_str(), mode), 0);
    EXPECT_EQ(saved_as_ordinary_user(file, 1234), "Permission denied (os error 13)")
        << std::oct << mode;
    EXPECT_EQ(read_file(file), before);
    EXPECT_EQ(mode_of(file), mode);
    EXPECT_FALSE(std::filesystem::exists(dir / "settings.json.tmp"));
    ASSERT_EQ(::chmod(file.c_str(), 0644), 0);
  }
  // Writable for her, the same save goes through in a directory she owns.
  ASSERT_EQ(::chmod(file.c_str(), 0666), 0);
  EXPECT_EQ(saved_as_ordinary_user(file, 1234), "saved");
  EXPECT_EQ(app::load_settings_file(file).bubble_ms, 1234u);
  EXPECT_EQ(mode_of(file), 0666u);
}

TEST(SettingsFileMode, UnreadableFileReadsAsTheDefaults) {
  OwnDir dir;
  const auto file = dir / "settings.json";
  ASSERT_TRUE(app::save_settings_file(file, with_bubble_ms(9000)));
  ASSERT_EQ(::chmod(file.c_str(), 0), 0);
  const std::string read =
      as_ordinary_user([&] { return std::to_string(app::load_settings_file(file).bubble_ms); });
  EXPECT_EQ(read, "5000");
}

}  // namespace
