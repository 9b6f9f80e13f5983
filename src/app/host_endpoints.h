#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/records.h"

namespace app {

// The part of a file name after its last dot, unless that dot is the first
// character; nothing when there is no such dot.
std::optional<std::string_view> file_extension(std::string_view name);

// One endpoint descriptor's text: a strict JSON object with non-negative
// integer pid and port and an optional string label.
std::optional<PluginInfo> read_descriptor(std::string_view text);

// Every readable descriptor of the directory, in listing order; empty when
// the directory cannot be listed.
// Descriptors larger than kMaxDescriptorBytes are skipped without being read.
inline constexpr size_t kMaxDescriptorBytes = 64 * 1024;
std::vector<PluginInfo> list_descriptors(const std::filesystem::path& plugins_dir);

}  // namespace app
