#pragma once

#include "util/guard.h"

namespace fw::gtk {

// Our code runs for a caller in C (GLib, GTK, WebKit) under this guard: an
// exception must not unwind through C frames, which would end the process.
// When the guard returns false the caller gives the engine its failure
// answer.
using util::run_guarded;

}  // namespace fw::gtk
