#include "framework/gtk/rules/web_extension_dir.h"

namespace fw {

std::vector<std::filesystem::path> web_extension_dirs(const std::filesystem::path& program_dir,
                                                      const std::filesystem::path& installed) {
  // The build tree's folder holds only the extension; the engine loads
  // every module in the folder it is given.
  return {(program_dir / "web-extension").lexically_normal(),
          (program_dir / installed).lexically_normal()};
}

}  // namespace fw
