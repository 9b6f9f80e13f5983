#pragma once

#include <sys/types.h>

#include <optional>

namespace os {

// Masks at least the group's and others' write bits, on top of the user's
// own mask, for this process and every helper process it starts (the web
// engine's, and theirs): nothing they make, such as the media framework's
// plugin registry, is left for other users to change. Called once, at the
// start, before any thread.
void narrow_umask_for_process();

// The mask the process had before it was narrowed, which programs opened
// for the user get back; nothing while it has not been narrowed.
std::optional<mode_t> user_umask();

}  // namespace os
