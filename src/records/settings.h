#pragma once

#include <cstdint>
#include <string>

namespace records {

// The user's settings; the file is the only store, every holder owns a copy.
struct Settings {
  std::string bubble_style = "classic";
  uint32_t bubble_ms = 5000;
  bool sound = true;
  double pet_scale = 1.35;
  double bubble_scale = 1.2;
  bool lines = true;
  bool balance_alert = true;
  double balance_threshold = 5.0;

  bool operator==(const Settings&) const = default;
};

}  // namespace records
