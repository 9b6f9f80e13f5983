// Version parser: a text that parses is spelled back byte for byte from its
// parts, since the grammar allows one spelling per version.
#include <string>

#include "framework/context.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text = fuzz_support::text_of(data, size);
  const auto version = fw::SemVer::parse(text);
  if (!version) return 0;
  std::string spelled = std::to_string(version->major) + "." + std::to_string(version->minor) +
                        "." + std::to_string(version->patch);
  if (!version->pre_release.empty()) spelled += "-" + version->pre_release;
  if (!version->build.empty()) spelled += "+" + version->build;
  fuzz_support::require(spelled == text, "a parsed version spells its text");
  return 0;
}
