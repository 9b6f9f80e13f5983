#pragma once

#include <csignal>

namespace os {

// The signals that end her from outside: Ctrl-C in her terminal (SIGINT),
// `kill`, a logout or a service manager's stop (SIGTERM), and a closed
// terminal (SIGHUP). All but `kill` reach every process of hers at once.
sigset_t end_signals();

// Holds the end signals back in the calling thread. Called before any other
// thread is started, it holds them back in every thread started later and in
// the processes those start (the mask is inherited): the web engine's
// helpers then outlive a signal sent to all her processes, and end when her
// main process has ended in order, the network process once it has written
// what her pages stored.
void hold_end_signals();

// Lets the end signals reach the calling thread again: the one thread that
// takes them for the program, and any thread that starts a program for the
// user, which must not inherit the mask.
void release_end_signals();

}  // namespace os
