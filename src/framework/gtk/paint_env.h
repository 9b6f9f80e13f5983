#pragma once

namespace fw::gtk {

// Sets how GTK paints the windows; called before GTK starts, which reads it
// then. A value already in the environment stays.
//   - Without a GPU render node the engine's frames come in shared memory and
//     it has each one redraw the whole web view. GTK's default buffer for a
//     redraw is a pixmap in the X server, which then clears it, uploads the
//     frame, composites it flipped and copies the result to the window: four
//     passes over the window in the server, 15 times a second while a clip
//     plays. Composed in the program's memory instead, a frame reaches the
//     server as one upload, and the server spends about a fifth less.
void prepare_paint_environment();

}  // namespace fw::gtk
