#include "app/commands.h"
#include "app/host_endpoints.h"
#include "app/url_check.h"
#include "framework/utf8.h"
#include "json/records.h"
#include "os/files.h"

namespace app {

Answer list_plugins(Call& c) {
  fw::Json answer = fw::Json::array();
  if (const std::filesystem::path* dir = c.cells.rendezvous_dir.get()) {
    for (const PluginInfo& info : list_descriptors(*dir / "plugins")) {
      answer.push_back(json::to_json(info));
    }
  }
  return answer;
}

Answer get_lines(Call& c) {
  const std::filesystem::path* dir = c.cells.rendezvous_dir.get();
  if (dir == nullptr) return fw::Json(nullptr);
  std::optional<std::string> text = os::read_whole_file(*dir / "lines.json");
  if (!text || !fw::is_valid_utf8(*text)) return fw::Json(nullptr);
  return fw::Json(std::move(*text));
}

Answer open_url(Call& c) {
  auto url = c.args.string("url");
  if (!url) return fw::fail<fw::Json>(url.error());
  if (auto refusal = url_refusal(*url)) return fw::fail<fw::Json>(*refusal);
  fw::Status started = c.services.open_in_browser(std::move(*url));
  if (!started) return fw::fail<fw::Json>(started.error());
  return fw::Json(nullptr);
}

Answer system_idle_ms(Call& c) { return fw::Json(c.services.idle_ms()); }

Answer set_working(Call& c) {
  auto active = c.args.boolean("active");
  if (!active) return fw::fail<fw::Json>(active.error());
  c.cells.working.set(*active);
  return fw::Json(nullptr);
}

Answer is_working(Call& c) { return fw::Json(c.cells.working.get()); }

}  // namespace app
