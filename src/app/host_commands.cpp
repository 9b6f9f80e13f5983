#include "app/commands.h"
#include "app/host_endpoints.h"
#include "app/lines_file.h"
#include "app/url_check.h"
#include "codecs/records.h"
#include "os/files.h"
#include "util/utf8.h"

#include <cstdio>

namespace app {

Answer list_plugins(Call& c) {
  util::Json answer = util::Json::array();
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
  const std::filesystem::path file = *dir / "lines.json";
  // Ignored: the page then uses the built-in lines.
  const auto ignore = [&file](const std::string& why) {
    std::fprintf(stderr, "%s ignored: %s; the built-in lines are used\n", file.c_str(),
                 why.c_str());
    return util::Json(nullptr);
  };
  os::BoundedText read = os::read_bounded_file(file, kMaxLinesFileBytes);
  if (read.too_large) return ignore("it is larger than 4 MiB");
  if (!read.text) return util::Json(nullptr);
  if (auto refusal = lines_file_refusal(*read.text)) return ignore(*refusal);
  return util::Json(std::move(*read.text));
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
