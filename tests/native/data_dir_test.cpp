#include "framework/data_dir.h"

#include <gtest/gtest.h>

#include <map>

namespace {

using Env = std::map<std::string, std::string>;

fw::EnvLookup lookup(const Env& env) {
  return [env](std::string_view name) -> std::optional<std::string> {
    auto found = env.find(std::string(name));
    if (found == env.end()) return std::nullopt;
    return found->second;
  };
}

struct Case {
  Env env;
  const char* data;   // expected data directory, or nullptr for "unknown path"
  const char* cache;  // expected cache directory, likewise
};

// The data and the cache are looked up separately: one XDG variable set does
// not move the other directory, and an unusable value falls back to $HOME.
TEST(DataDir, DataAndCacheFollowTheirOwnXdgVariableElseHome) {
  const Case cases[] = {
      {{{"HOME", "/home/u"}}, "/home/u/.local/share/id", "/home/u/.cache/id"},
      {{{"HOME", "/home/u"}, {"XDG_DATA_HOME", "/d"}}, "/d/id", "/home/u/.cache/id"},
      {{{"HOME", "/home/u"}, {"XDG_CACHE_HOME", "/c"}}, "/home/u/.local/share/id", "/c/id"},
      {{{"HOME", "/home/u"}, {"XDG_DATA_HOME", ""}, {"XDG_CACHE_HOME", "rel"}},
       "/home/u/.local/share/id",
       "/home/u/.cache/id"},
      {{{"XDG_DATA_HOME", "/d"}}, "/d/id", nullptr},
      {{{"HOME", "relative"}, {"XDG_CACHE_HOME", "/c"}}, nullptr, "/c/id"},
      {{}, nullptr, nullptr},
  };
  for (const auto& c : cases) {
    const auto data = fw::resolve_app_local_data_dir("id", lookup(c.env));
    const auto cache = fw::resolve_app_cache_dir("id", lookup(c.env));
    const auto shown = [](const util::Result<std::filesystem::path>& r) {
      return r ? r->string() : "error: " + r.error();
    };
    EXPECT_EQ(shown(data), c.data ? c.data : "error: unknown path");
    EXPECT_EQ(shown(cache), c.cache ? c.cache : "error: unknown path");
  }
}

}  // namespace
