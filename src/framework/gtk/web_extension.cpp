/*
 * Tries each candidate directory beside the running program in turn, and points the context at the
 * first that holds the extension file. It also passes the app origin as the extension's start
 * data. If no directory has the file, it returns an error naming every directory it tried.
 */
#include "framework/gtk/web_extension.h"

#include <filesystem>

#include "framework/bridge_protocol.h"
#include "framework/gtk/rules/web_extension_dir.h"

namespace fw::gtk {

namespace {

std::filesystem::path program_dir() {
  // If the /proc link cannot be read, the program directory is empty and the candidate paths
  // become relative to the working directory.
  gchar* target = g_file_read_link("/proc/self/exe", nullptr);
  if (!target) return {};
  const std::filesystem::path program(target);
  g_free(target);
  return program.parent_path();
}

}  // namespace

util::Result<std::string> use_web_extension(WebKitWebContext* context) {
  std::string looked_in;
  for (const auto& dir : web_extension_dirs(program_dir(), VREK_WEB_EXTENSION_FROM_BIN)) {
    const std::string file = (dir / VREK_WEB_EXTENSION_FILE).string();
    // Only a regular file, or a link to one, counts; a directory or a dangling link of that name
    // is passed over.
    if (g_file_test(file.c_str(), G_FILE_TEST_IS_REGULAR)) {
      webkit_web_context_set_web_extensions_directory(context, dir.c_str());
      // The extension serves pages of her origin only.
      webkit_web_context_set_web_extensions_initialization_user_data(
          context, g_variant_new_string(std::string(kAppOrigin).c_str()));
      return dir.string();
    }
    looked_in += (looked_in.empty() ? "" : ", ") + dir.string();
  }
  return util::fail<std::string>("the web process extension " +
                                 std::string(VREK_WEB_EXTENSION_FILE) + " is in none of " +
                                 looked_in);
}

}  // namespace fw::gtk
