#include "framework/data_dir.h"

namespace fw {

util::Result<std::filesystem::path> resolve_app_local_data_dir(std::string_view identifier,
                                                               const EnvLookup& env) {
  const auto absolute = [](const std::optional<std::string>& v) {
    return v && !v->empty() && v->front() == '/';
  };
  if (auto xdg = env("XDG_DATA_HOME"); absolute(xdg))
    return std::filesystem::path(*xdg) / identifier;
  if (auto home = env("HOME"); absolute(home))
    return std::filesystem::path(*home) / ".local" / "share" / identifier;
  return util::fail<std::filesystem::path>("unknown path");
}

}  // namespace fw
