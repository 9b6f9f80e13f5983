#pragma once

namespace fw::gtk {

// Makes the web processes keep less freed memory, before the first one starts
// (they inherit the environment). GStreamer's and the engine's threads each
// grow a malloc arena of their own, and what they free stays in it. With two
// arenas her web process holds about 8 MB less while a still shows, and after
// a clip has played. (A fixed mmap threshold saved a little more but slowed
// her start by about 80 ms.) A value already in the environment stays.
void limit_retained_memory();

}  // namespace fw::gtk
