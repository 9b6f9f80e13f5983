#pragma once

namespace fw::gtk {

// Whether a DRM render node (a GPU that GL can use) can be opened. Without
// one the engine renders on the CPU and hands its frames over in shared
// memory.
bool has_render_node();

}  // namespace fw::gtk
