/*
 * Finds the application's per-user data and cache directories by the XDG base-directory rules,
 * reading the environment only through the EnvLookup it is given.
 */
#include "framework/data_dir.h"

namespace fw {

namespace {

// The XDG base directory named by `variable`, else `fallback` under $HOME,
// joined with the identifier.
util::Result<std::filesystem::path> resolve_xdg_dir(std::string_view identifier,
                                                    const EnvLookup& env, std::string_view variable,
                                                    const std::filesystem::path& fallback) {
  // A value counts only if it is set, non-empty and starts with '/'; "rel/dir" and "" both fall
  // through to the next choice.
  const auto absolute = [](const std::optional<std::string>& v) {
    return v && !v->empty() && v->front() == '/';
  };
  if (auto xdg = env(variable); absolute(xdg)) return std::filesystem::path(*xdg) / identifier;
  // Example: with XDG_DATA_HOME unset, HOME=/home/u and identifier "app", the result is
  // /home/u/.local/share/app.
  if (auto home = env("HOME"); absolute(home))
    return std::filesystem::path(*home) / fallback / identifier;
  return util::fail<std::filesystem::path>("unknown path");
}

}  // namespace

util::Result<std::filesystem::path> resolve_app_local_data_dir(std::string_view identifier,
                                                               const EnvLookup& env) {
  return resolve_xdg_dir(identifier, env, "XDG_DATA_HOME",
                         std::filesystem::path(".local") / "share");
}

util::Result<std::filesystem::path> resolve_app_cache_dir(std::string_view identifier,
                                                          const EnvLookup& env) {
  return resolve_xdg_dir(identifier, env, "XDG_CACHE_HOME", ".cache");
}

}  // namespace fw
