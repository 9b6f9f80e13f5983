/*
 * Answers the pages' host-side commands: it lists endpoint descriptors and reads the lines file
 * from the rendezvous directory, opens a checked URL in the browser, reports idle time and keeps a
 * working flag in the shared cells. Each handler reads its arguments from the Call and fails with
 * that argument's own error text. It answers JSON null when it has nothing to return.
 */
#include "app/commands.h"
#include "app/host_endpoints.h"
#include "app/lines_file.h"
#include "app/url_check.h"
#include "codecs/records.h"

namespace app {

Answer list_plugins(Call& c) {
  util::Json answer = util::Json::array();
  // Without a rendezvous directory the answer is an empty array, not a failure.
  if (const std::filesystem::path* dir = c.cells.rendezvous_dir.get()) {
    for (const PluginInfo& info : list_descriptors(*dir / "plugins")) {
      answer.push_back(codecs::to_json(info));
    }
  }
  return answer;
}

Answer get_lines(Call& c) {
  const std::filesystem::path* dir = c.cells.rendezvous_dir.get();
  if (dir == nullptr) return util::Json(nullptr);
  std::optional<std::string> text = read_lines_file(*dir / "lines.json");
  if (!text) return util::Json(nullptr);
  return util::Json(std::move(*text));
}

Answer open_url(Call& c) {
  auto url = c.args.string("url");
  if (!url) return util::fail<util::Json>(url.error());
  if (auto refusal = url_refusal(*url)) return util::fail<util::Json>(*refusal);
  util::Status started = c.services.open_in_browser(std::move(*url));
  if (!started) return util::fail<util::Json>(started.error());
  return util::Json(nullptr);
}

Answer system_idle_ms(Call& c) { return util::Json(c.services.idle_ms()); }

Answer set_working(Call& c) {
  auto active = c.args.boolean("active");
  if (!active) return util::fail<util::Json>(active.error());
  c.cells.working.set(*active);
  return util::Json(nullptr);
}

Answer is_working(Call& c) { return util::Json(c.cells.working.get()); }

}  // namespace app
