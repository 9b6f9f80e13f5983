/*
 * Tests os::names_added, which lists the variable names present now but absent at start, and
 * os::variables_added_since_start, which must report a name this process itself set.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "os/start_environment.h"

namespace {

TEST(StartEnvironment, NamesAddedAfterStart) {
  // Entries compare by the name before the first =, so B=x=y names B.
  const std::vector<std::string> at_start{"PATH=/usr/bin", "HOME=/root", "EMPTY="};
  // A changed value or an emptied variable was there before; only new names count.
  EXPECT_EQ(os::names_added({"PATH=/bin", "EMPTY=x", "HOME=/root", "A=1", "B=x=y"}, at_start),
            (std::vector<std::string>{"A", "B"}));
  EXPECT_TRUE(os::names_added({}, at_start).empty());
  EXPECT_EQ(os::names_added({"A=1"}, {}), std::vector<std::string>{"A"});
}

TEST(StartEnvironment, SeesWhatThisProcessSet) {
  ASSERT_EQ(::setenv("VREK_ADDED_FOR_HELPERS", "1", 1), 0);
  const std::vector<std::string> added = os::variables_added_since_start();
  ::unsetenv("VREK_ADDED_FOR_HELPERS");
  const auto has = [&](const char* name) {
    return std::find(added.begin(), added.end(), name) != added.end();
  };
  EXPECT_TRUE(has("VREK_ADDED_FOR_HELPERS"));
  // PATH was there at start, so it must not count as added even though it is set.
  if (std::getenv("PATH") != nullptr) {
    EXPECT_FALSE(has("PATH"));
  }
}

}  // namespace
