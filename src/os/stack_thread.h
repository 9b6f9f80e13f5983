#pragma once

#include <cstddef>
#include <functional>
#include <string>

#include "util/result.h"

namespace os {

// Runs `job` on a new named thread with the given stack size and waits for it.
// Fails with the system's text when the thread cannot be created. What the
// job throws is reported on stderr and ends the job, not the process.
util::Status run_on_thread_and_wait(const std::string& name, size_t stack_bytes,
                                    std::function<void()> job);

}  // namespace os
