#pragma once

#include <filesystem>
#include <vector>

namespace fw {

// Where the program looks for its web-process extension, in order: beside
// itself, where the build puts it, then where the install puts it, given
// from the program's directory (or absolute, when the install's library
// directory is).
std::vector<std::filesystem::path> web_extension_dirs(const std::filesystem::path& program_dir,
                                                      const std::filesystem::path& installed);

}  // namespace fw
