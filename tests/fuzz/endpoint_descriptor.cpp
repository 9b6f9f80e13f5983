// Endpoint descriptors: the reader takes what a lenient parse of the same
// text holds (the last of repeated members), and the directory listing reads
// a file exactly as the reader reads its text.
#include <filesystem>

#include "app/host_endpoints.h"
#include "fuzz_support.h"
#include "test_support.h"
#include "util/json.h"

namespace {

using fuzz_support::require;

void check_reading(std::string_view text, const std::optional<app::PluginInfo>& info) {
  if (!info) return;
  const util::Json value = util::Json::parse(text.begin(), text.end(), nullptr, false);
  require(!value.is_discarded() && value.is_object(), "an accepted descriptor is an object");
  require(info->pid == static_cast<uint32_t>(value["pid"].get<uint64_t>()), "pid's low 32 bits");
  require(info->url == "ws://127.0.0.1:" + std::to_string(value["port"].get<uint64_t>()),
          "the port's address");
  const bool labelled = value.contains("label") && value["label"].is_string();
  require(info->label == (labelled ? value["label"].get<std::string>() : ""), "the label");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const testing_support::TempDir plugins(fuzz_support::scratch_base());
  const std::string_view text = fuzz_support::text_of(data, size);
  const std::optional<app::PluginInfo> info = app::read_descriptor(text);
  check_reading(text, info);

  testing_support::write_file(plugins / "host.json", std::string(text));
  const std::vector<app::PluginInfo> listed = app::list_descriptors(plugins.path());
  require(listed.size() == (info ? 1u : 0u), "one file, one descriptor at most");
  if (info) require(listed.front() == *info, "the listing reads the file as the reader does");
  return 0;
}
