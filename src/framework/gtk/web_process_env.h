#pragma once

namespace fw::gtk {

// Sets what the web processes inherit, before the first one starts. A value
// already in the environment stays; programs opened for the user do not get
// these (see os::variables_added_since_start).
//   - The media path: without a GPU render node every GL call is emulated on
//     the CPU, and GStreamer's GL video sink then costs more than the plain
//     one, about a quarter of a looping clip's cost.
//   - The painting: without a render node the engine's GPU painting runs on
//     emulated GL, whose textures and caches live in the web process; with
//     compositing on, her web process holds about 35 MB less after a working
//     period when the layers are painted on the CPU (the floor about 5 MB
//     less: her page has more layers and pictures to paint).
//   - Freed memory: GStreamer's and the engine's threads each grow a malloc
//     arena of their own, and what they free stays in it. With two arenas her
//     web process holds about 8 MB less while a still shows, and after a clip
//     has played. (A fixed mmap threshold saved a little more but slowed her
//     start by about 80 ms.)
//   - Freed memory given back: what a clip's decoder frees at the top of the
//     heap is returned once it passes 128 KiB, instead of the threshold that
//     grows with the largest block freed. With compositing on, her web
//     process then holds about 11 MB less after a working period.
void prepare_web_process_environment();

}  // namespace fw::gtk
