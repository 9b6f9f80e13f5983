#pragma once

namespace fw::gtk {

// The engine ends the whole program, from within its own code, when one of
// its helper processes ends before it has told the engine its process id
// (killed within about half a second of its start): its process launcher
// then raises a fatal GLib error, which traps. Nothing can carry on from
// there. This hook turns that end into one the user can read: a line on
// standard error and exit code 101 instead of a trap. Other fatal errors
// keep GLib's own handling.
void report_engine_launch_aborts();

}  // namespace fw::gtk
