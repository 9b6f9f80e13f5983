#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "util/result.h"

namespace fw {

using EnvLookup = std::function<std::optional<std::string>(std::string_view name)>;

// $XDG_DATA_HOME, else $HOME/.local/share, joined with the identifier.
// Relative or empty values do not count, as the XDG rules say.
util::Result<std::filesystem::path> resolve_app_local_data_dir(std::string_view identifier,
                                                               const EnvLookup& env);

// $XDG_CACHE_HOME, else $HOME/.cache, joined with the identifier: what can be
// thrown away and made again, kept out of the data that backups copy.
util::Result<std::filesystem::path> resolve_app_cache_dir(std::string_view identifier,
                                                          const EnvLookup& env);

}  // namespace fw
