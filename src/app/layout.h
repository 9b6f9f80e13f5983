#pragma once

#include <cstdint>

#include "app/cells.h"
#include "app/records.h"
#include "framework/app.h"
#include "framework/geometry.h"
#include "framework/window.h"

namespace app {

// The room above the sprite for the bubble, and the bubble's widest, in
// logical pixels at bubble scale 1.
inline constexpr double kHeadroomPerScale = 150.0;
inline constexpr double kBubbleWidthPerScale = 180.0;

// The largest pet scale the monitor allows, in [0.5, 2.0]: the sprite is
// never taller than the clips' 384 pixels.
double max_pet_scale(const fw::Monitor& monitor);

// Physical sizes of one layout.
struct LayoutSizes {
  double sprite_w = 0;
  double sprite_h = 0;
  double headroom = 0;
  double bubble_w = 0;
  fw::PhysicalSize window;
};

LayoutSizes compute_layout(const fw::Monitor& primary, double pet_scale, double bubble_scale);

// The record of a layout, with the environment read now.
InitInfo make_init_info(const fw::Monitor& primary, const LayoutSizes& sizes, double bubble_scale);

// Sizes and places the pet window from the primary monitor, stores the new
// InitInfo and emits "layout-changed". Layouts in a row keep one exact
// bottom-centre point until something else moves the window. Never fails:
// without a primary monitor nothing changes.
void apply_layout(fw::App& app, Cells& cells, fw::Window& pet, double pet_scale,
                  double bubble_scale);

}  // namespace app
