/*
 * Finds plugin endpoints by scanning a directory for .json descriptor files and reading each one
 * up to a byte bound. Each strict UTF-8 object with an unsigned pid and port becomes a PluginInfo
 * with a loopback WebSocket URL. Files that fail to read or parse are skipped one by one, so one
 * bad descriptor never hides the others.
 */
#include "app/host_endpoints.h"

#include <system_error>

#include "codecs/parse.h"
#include "os/files.h"
#include "util/utf8.h"

namespace app {

std::optional<std::string_view> file_extension(std::string_view name) {
  const size_t dot = name.rfind('.');
  // A leading dot marks a hidden name, so ".json" has no extension, while "a.b.json" gives "json".
  if (dot == std::string_view::npos || dot == 0) return std::nullopt;
  return name.substr(dot + 1);
}

std::optional<PluginInfo> read_descriptor(std::string_view text) {
  if (!util::is_valid_utf8(text)) return std::nullopt;
  auto value = codecs::parse_strict(text, codecs::Duplicates::last_wins);
  if (!value || !value->is_object()) return std::nullopt;
  const auto pid = value->find("pid");
  if (pid == value->end() || !pid->is_number_unsigned()) return std::nullopt;
  const auto port = value->find("port");
  if (port == value->end() || !port->is_number_unsigned()) return std::nullopt;
  PluginInfo info;
  info.pid = static_cast<uint32_t>(pid->get<uint64_t>());  // low 32 bits
  info.url = "ws://127.0.0.1:" + std::to_string(port->get<uint64_t>());
  const auto label = value->find("label");
  if (label != value->end() && label->is_string()) info.label = label->get<std::string>();
  return info;
}

std::vector<PluginInfo> list_descriptors(const std::filesystem::path& plugins_dir) {
  std::vector<PluginInfo> found;
  std::error_code ec;
  std::filesystem::directory_iterator it(plugins_dir, ec);
  if (ec) return found;
  // An error while advancing ends the scan and keeps what was already found, since the error_code
  // overloads do not throw.
  for (const std::filesystem::directory_iterator end; it != end; it.increment(ec)) {
    if (ec) break;
    const std::filesystem::path& path = it->path();
    const std::string name = path.filename().string();
    const auto extension = file_extension(name);
    if (!extension || *extension != "json") continue;
    const std::optional<std::string> text = os::read_whole_file(path, kMaxDescriptorBytes);
    if (!text) continue;
    if (auto info = read_descriptor(*text)) found.push_back(std::move(*info));
  }
  return found;
}

}  // namespace app
