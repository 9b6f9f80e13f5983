#pragma once

namespace fw::gtk {

// Chooses how the web views' media reach the screen, before the first web
// process starts (it inherits the environment). Without a GPU render node
// every GL call is emulated on the CPU, and GStreamer's GL video sink then
// costs more than the plain one: about a quarter of a looping clip's cost.
// A choice already made in the environment stays.
void choose_media_path();

}  // namespace fw::gtk
