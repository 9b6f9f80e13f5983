#pragma once

#include <string>

namespace records {

// What the pet page needs after each layout; sizes in logical pixels.
struct InitInfo {
  std::string ws_url{};
  std::string version{};
  bool debug = false;
  double sprite_w = 0;
  double sprite_h = 0;
  double headroom = 0;
  double bubble_max_w = 0;
  // Where the settings page tells the user to put a lines file; "" while unknown.
  std::string rendezvous_dir{};
  bool operator==(const InitInfo&) const = default;
};

}  // namespace records
